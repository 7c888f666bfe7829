// Streaming forms of the detection scan and of the replacement table, fed
// in chunks of any size. Memory stays bounded whatever the file: across a
// chunk boundary they carry only what a match could still need (fewer bytes
// than the longest pattern), the double-byte state and, in the converter,
// less than a write unit of output.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/page_buffer.h"
#include "platform/code_page.h"

namespace engine {

// A row of the replacement table (engine/patterns.h), which only the
// converter's source needs whole: each includer of the table pays for the
// compile-time work on its probes.
namespace patterns {
struct Row;
}  // namespace patterns

// Finds the detection patterns (patterns::kDetected) byte for byte,
// without regard to double-byte characters.
class DetectionScanner {
 public:
  // Scans the next `size` bytes; returns true once a pattern has been seen.
  bool Feed(const char* data, std::size_t size);
  bool found() const { return found_; }

 private:
  std::string carry_;
  bool found_ = false;
};

// Converts text: every line (ended by LF or CR LF) gets the rows of the
// replacement table, matches taken only where they start a character of the
// code page, and comes out ending in CR LF; a last line without a break gets
// one. Every other byte (a lone CR, NUL, 0x1A) passes unchanged.
class StreamConverter {
 public:
  // The output goes out in whole multiples of this many bytes, the rest
  // waiting for the next call, so that every write of it but the last starts
  // at such a multiple in the file. The system caches such writes in large
  // pieces, and a write that starts at an odd place in small ones, each of
  // which costs (seen on Linux: 256 MiB written in 256 KiB writes took
  // 126 ms starting at odd places, 108 ms at multiples of 64 KiB).
  static constexpr std::size_t kWriteUnit = 64 * 1024;

  // `writeUnit` (at least 1) other than kWriteUnit is for tests.
  explicit StreamConverter(const platform::CodePage& codePage, std::size_t writeUnit = kWriteUnit)
      : codePage_(codePage), writeUnit_(writeUnit) {}

  // Converts the next `size` bytes, appending what is decided to `out`.
  void Feed(const char* data, std::size_t size, std::string& out);
  // Ends the text, appending what remains to `out`.
  void Finish(std::string& out);

  // The same without copies: Reserve returns room for `size` bytes, which
  // the caller fills and hands on with Commit (at most `size` of them).
  // Commit returns the converted bytes in whole write units, Finish all the
  // rest; either is valid until the next call. After a Commit that converted
  // anything, the next Reserve's room and the bytes returned start at a page
  // boundary, as the system's reads and writes like best.
  char* Reserve(std::size_t size);
  std::string_view Commit(std::size_t size);
  std::string_view Finish();

  // From now until Finish, takes chunks of at most `size` bytes in two sets
  // of buffers in turn, so that on other threads one chunk can be read and
  // the output of the one before written while a chunk is committed:
  // Reserve's rooms alternate between the sets, a Commit writes nothing in
  // the room of the Reserve after its chunk's, and the bytes that it
  // returns stay valid through the next Commit. Call it between chunks.
  void Alternate(std::size_t size);

  // Returns true once the bytes given out differ from the bytes fed: a row
  // was replaced, an LF got its CR, or the last line its break. False: the
  // text so far is its own conversion (a detection pattern's bytes may
  // stand inside double-byte characters, where no row matches).
  bool changed() const { return changed_; }

 private:
  std::string_view Convert(bool final);

  // Returns the row whose search stop stands at `at` in `data` (the text
  // held), if one matches there, starts before `decided` and at a character
  // and does not overlap the text given out up to `emitted`; else nullptr.
  const patterns::Row* RowAround(const char* data, std::size_t at, std::size_t emitted,
                                 std::size_t decided) const;

  // One set of buffers. `text`: a page of room before (ending with the
  // carried bytes, and before them the byte before the text held), then the
  // chunk being converted, then room for the searches' whole blocks.
  // `output`: what a call converted.
  struct Buffers {
    PageBuffer text;
    std::size_t textCapacity = 0;
    PageBuffer output;
    std::size_t outputCapacity = 0;
  };

  platform::CodePage codePage_;
  Buffers buffers_[2];
  std::size_t textSet_ = 0;    // the set holding the text held
  std::size_t outputSet_ = 0;  // the set whose output the last call made
  std::size_t roomSet_ = 0;    // alternating: the set of the next Reserve's room
  bool alternating_ = false;
  std::size_t start_ = 0;   // where the text held starts in its set
  std::size_t length_ = 0;  // bytes held
  std::size_t writeUnit_;
  std::size_t held_ = 0;    // converted bytes not yet given out (less than a write unit) ...
  std::size_t heldAt_ = 0;  // ... at this offset of the last output
  bool oddLeadRunBefore_ = false;  // the lead-byte run ending before the text held has odd length
  char byteBefore_ = '\n';       // the byte just before the text held ('\n' at the start)
  bool any_ = false;             // any byte seen at all
  bool changed_ = false;         // see changed()
};

}  // namespace engine

#include "engine/conversion_compare.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/page_buffer.h"
#include "engine/scratch_buffer.h"
#include "engine/stream_converter.h"
#include "platform/file_reads.h"

namespace engine {
namespace {

// The file that the conversion is compared with, read as far as the
// comparison has come.
class ComparedFile {
 public:
  explicit ComparedFile(const std::string& path) : path_(path), buffer_(kChunkSize) {}

  // Returns false, having opened nothing, when the file is no plain file.
  bool Open() { return platform::OpenPlainFile(in_, path_); }

  // Returns true when the file's next bytes are `piece`, and moves past them.
  bool Next(std::string_view piece) {
    while (!piece.empty()) {
      if (at_ == held_ && !Fill()) return false;
      const std::size_t size = std::min(piece.size(), held_ - at_);
      if (std::memcmp(buffer_.data() + at_, piece.data(), size) != 0) return false;
      at_ += size;
      piece.remove_prefix(size);
    }
    return true;
  }

  // Returns true when no byte is left.
  bool AtEnd() { return at_ < held_ ? false : !Fill(); }

 private:
  bool Fill() {
    const std::size_t got = platform::ReadSome(in_, path_, buffer_.data(), kChunkSize);
    at_ = 0;
    held_ = got;
    return got != 0;
  }

  std::string path_;
  platform::InputFile in_;
  PageBuffer buffer_;
  std::size_t at_ = 0;
  std::size_t held_ = 0;
};

// Opens `source` into `in` and `compared` into `other`; false, having
// opened nothing more, when either is no plain file.
bool OpenBoth(platform::InputFile& in, const std::string& source, ComparedFile& other) {
  return platform::OpenPlainFile(in, source) && other.Open();
}

}  // namespace

bool ConversionMatches(const std::string& source, const std::string& compared, const platform::CodePage& codePage) {
  platform::InputFile in;
  ComparedFile other(compared);
  if (!OpenBoth(in, source, other)) return false;
  StreamConverter converter(codePage);
  return platform::ReadToEnd(in, source, kChunkSize, [&] { return converter.Reserve(kChunkSize); },
                             [&](std::size_t got) { return other.Next(converter.Commit(got)); }) &&
         other.Next(converter.Finish()) && other.AtEnd();
}

bool FilesEqual(const std::string& source, const std::string& compared) {
  platform::InputFile in;
  ComparedFile other(compared);
  if (!OpenBoth(in, source, other)) return false;
  char* chunk = ScratchBuffer();
  return platform::ReadToEnd(in, source, kChunkSize, [&] { return chunk; },
                             [&](std::size_t got) { return other.Next(std::string_view(chunk, got)); }) &&
         other.AtEnd();
}

}  // namespace engine

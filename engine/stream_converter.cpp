#include "engine/stream_converter.h"

#include <cstdint>
#include <cstring>
#include <iterator>

#include "engine/byte_search.h"
#include "engine/patterns.h"

namespace engine {
namespace {

using patterns::kDetected;
using patterns::kDetectionProbes;
using patterns::kLatestStop;
using patterns::kLongestDetected;
using patterns::kLongestSearched;
using patterns::kRowProbes;
using patterns::kRows;

// Room after the text in each buffer: the searches read whole blocks and
// the bytes after them that the probes test, and the text is copied in
// whole blocks, each of which can start at the last byte of the text.
constexpr std::size_t kSlack = 2 * kSearchBlock;
static_assert(kSlack >= kSearchBlock - 1 + kProbeLookAhead && kSlack >= kSearchBlock);
// Room before the chunks in the input buffer: the bytes carried from the
// chunk before and the byte before them (for its line break); the searches
// look no byte back. A page, so that each chunk starts at a page boundary.
constexpr std::size_t kFront = kPageSize;
static_assert(kFront >= 1 + kLongestSearched);

bool HasAt(const char* data, std::size_t size, std::size_t at, std::string_view pattern) {
  return at + pattern.size() <= size && std::memcmp(data + at, pattern.data(), pattern.size()) == 0;
}

}  // namespace

bool DetectionScanner::Feed(const char* data, std::size_t size) {
  if (found_ || size == 0) return found_;
  auto scan = [this](const char* text, std::size_t length) {
    for (std::size_t at = FindDetectionStop(text, 0, length, length); at != length;
         at = FindDetectionStop(text, at + 1, length, length)) {
      for (std::size_t i = 0; i < std::size(kDetected); ++i) {
        const std::size_t stop = kDetectionProbes[i].stop;
        if (at >= stop && HasAt(text, length, at - stop, kDetected[i])) {
          found_ = true;
          return;
        }
      }
    }
  };
  // The seam: the bytes carried from before and the start of this chunk.
  char seam[2 * kLongestDetected];
  const std::size_t head = size < kLongestDetected ? size : kLongestDetected;
  std::memcpy(seam, carry_.data(), carry_.size());
  std::memcpy(seam + carry_.size(), data, head);
  scan(seam, carry_.size() + head);
  if (!found_) scan(data, size);
  if (size >= kLongestDetected - 1) {
    carry_.assign(data + size - (kLongestDetected - 1), kLongestDetected - 1);
  } else {
    carry_.append(data, size);
    if (carry_.size() > kLongestDetected - 1) carry_.erase(0, carry_.size() - (kLongestDetected - 1));
  }
  return found_;
}

void StreamConverter::Feed(const char* data, std::size_t size, std::string& out) {
  if (size == 0) return;
  std::memcpy(Reserve(size), data, size);
  out.append(Commit(size));
}

void StreamConverter::Finish(std::string& out) { out.append(Finish()); }

char* StreamConverter::Reserve(std::size_t size) {
  if (alternating_) {
    // The text held ends at kFront in whichever set it is (Alternate and
    // Convert see to it): the room is there, ready in both sets.
    char* const room = buffers_[roomSet_].text.data() + kFront;
    roomSet_ ^= 1;
    return room;
  }
  if (start_ == 0) start_ = kFront;
  Buffers& buffers = buffers_[textSet_];
  if (start_ + length_ + size + kSlack > buffers.textCapacity) {
    const std::size_t capacity = start_ + length_ + size + kLongestSearched + kSlack;
    PageBuffer grown(capacity);
    if (length_ > 0) std::memcpy(grown.data() + start_, buffers.text.data() + start_, length_);
    buffers.text = std::move(grown);
    buffers.textCapacity = capacity;
  }
  return buffers.text.data() + start_ + length_;
}

void StreamConverter::Alternate(std::size_t size) {
  // The text held (shorter than the longest row) moves to the other set,
  // to end at kFront, where Reserve's room comes next; the output held
  // stays where it is, for the next Commit to take. So the next Commit
  // writes neither buffer that the last one returned.
  char tail[kLongestSearched];
  if (length_ > 0) std::memcpy(tail, buffers_[textSet_].text.data() + start_, length_);
  textSet_ ^= 1;
  start_ = kFront - length_;
  // The most a call converts: what is held and a chunk; the output as
  // Convert sizes it for that.
  const std::size_t textCapacity = kFront + size + kLongestSearched + kSlack;
  const std::size_t outputCapacity = writeUnit_ + 2 * (kLongestSearched + size) + 2 + kSlack;
  for (std::size_t set = 0; set < 2; ++set) {
    Buffers& buffers = buffers_[set];
    if (buffers.textCapacity < textCapacity) {
      buffers.text = PageBuffer(textCapacity);
      buffers.textCapacity = textCapacity;
    }
    if (buffers.outputCapacity < outputCapacity) {
      PageBuffer grown(outputCapacity);
      if (set == outputSet_ && held_ > 0) {
        std::memcpy(grown.data(), buffers.output.data() + heldAt_, held_);
        heldAt_ = 0;
      }
      buffers.output = std::move(grown);
      buffers.outputCapacity = outputCapacity;
    }
  }
  if (length_ > 0) std::memcpy(buffers_[textSet_].text.data() + start_, tail, length_);
  roomSet_ = textSet_;
  alternating_ = true;
}

std::string_view StreamConverter::Commit(std::size_t size) {
  if (size == 0) return std::string_view();
  any_ = true;
  length_ += size;
  return Convert(false);
}

std::string_view StreamConverter::Finish() {
  const bool any = any_;
  if (buffers_[textSet_].text.data() == nullptr) Reserve(0);
  std::string_view converted = Convert(true);
  if (any && byteBefore_ != '\n') {
    char* const output = buffers_[outputSet_].output.data();
    output[converted.size()] = '\r';
    output[converted.size() + 1] = '\n';
    converted = std::string_view(output, converted.size() + 2);
    changed_ = true;
  }
  any_ = false;
  alternating_ = false;
  byteBefore_ = '\n';
  oddLeadRunBefore_ = false;
  return converted;
}

// Out of line: stops are rare, and inlined it would crowd the registers of
// the line loop.
[[gnu::noinline]] const patterns::Row* StreamConverter::RowAround(const char* data, std::size_t at, std::size_t emitted,
                                                std::size_t decided) const {
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const patterns::Row& row = kRows[i];
    const std::size_t stop = kRowProbes[i].stop;
    // (at >= emitted here.) A row starting before `emitted` would overlap
    // what is given out; the byte compares first spare most memcmp calls.
    if (at < stop + emitted || data[at] != row.searched[stop]) continue;
    const std::size_t start = at - stop;
    if (start < decided && data[start] == row.searched[0] && HasAt(data, length_, start, row.searched) &&
        !(codePage_.IsDoubleByte() && codePage_.OddLeadRunBefore(data, start, oddLeadRunBefore_))) {
      return &row;
    }
  }
  return nullptr;
}

std::string_view StreamConverter::Convert(bool final) {
  char* const held = buffers_[textSet_].text.data() + start_;
  held[-1] = byteBefore_;
  const char* const data = held;
  const std::size_t size = length_;
  // Matches must start before `decided`; the bytes from there on wait for
  // more input unless this is the end of the text.
  const std::size_t decided =
      final ? size : (size >= kLongestSearched - 1 ? size - (kLongestSearched - 1) : 0);
  // Every LF can become CR LF, and no replacement grows a text to twice its
  // length; 2 more bytes for Finish's line break.
  // The output starts with what waits from the last call, less than a
  // write unit (room for a whole one, so that the buffer does not grow with
  // what waits).
  const std::size_t waiting = held_;
  Buffers& into = buffers_[textSet_];
  const char* const waitingAt = buffers_[outputSet_].output.data() + heldAt_;
  if (into.outputCapacity < writeUnit_ + 2 * size + 2 + kSlack) {
    const std::size_t capacity = writeUnit_ + 2 * size + 2 + kSlack;
    PageBuffer grown(capacity);
    if (waiting > 0) std::memcpy(grown.data(), waitingAt, waiting);
    into.output = std::move(grown);
    into.outputCapacity = capacity;
  } else if (waiting > 0 && waitingAt != into.output.data()) {
    // From the other set, or from past the units given out (waiting <
    // writeUnit_ <= heldAt_).
    std::memcpy(into.output.data(), waitingAt, waiting);
  }
  heldAt_ = 0;
  outputSet_ = textSet_;
  // The output is made as CopyState (engine/byte_search.h) says. The kernel
  // ends the lines; here only the replacements are made, the text before
  // each copied first. The text is taken up to `emitted`: what a
  // replacement takes is not copied again. (Locals, not members: every byte
  // stored through the output could alias a member, which would then be
  // reloaded after each store.)
  char* const output = into.output.data();
  CopyState state{waiting, 0};
  std::size_t emitted = 0;
  auto copyUpTo = [&](std::size_t at) {
    if (state.copied < at) {
      std::memcpy(output + (state.copied + state.shift), data + state.copied, at - state.copied);
      state.copied = at;
    }
  };
  auto replace = [&](const patterns::Row& row, std::size_t start) {
    copyUpTo(start);
    std::memcpy(output + (start + state.shift), row.replacement.data(), row.replacement.size());
    state.shift += row.replacement.size() - row.searched.size();
    emitted = start + row.searched.size();
    state.copied = emitted;
  };
  // (Alternating, the text still moves on to the other set, below.)
  if (decided == 0 && !final && !alternating_) return std::string_view(output, 0);

  // A stop stands at most kLatestStop bytes after its match's start, and
  // nothing after an undecided LF can start a decided match: the scan ends
  // at the first of the two.
  std::size_t scanEnd = decided + kLatestStop < size ? decided + kLatestStop : size;
  if (const void* undecidedLine = std::memchr(data + decided, '\n', scanEnd - decided)) {
    scanEnd = static_cast<std::size_t>(static_cast<const char*>(undecidedLine) - data);
  }
  // The kernel goes from stop to stop (they are rare), ending the lines on
  // the way; each stop is tested here.
  for (std::size_t at = 0; (at = EndLines(data, at, scanEnd, output, state)) < scanEnd; ++at) {
    if (at < emitted) continue;
    if (const patterns::Row* row = RowAround(data, at, emitted, decided)) {
      replace(*row, at - kRowProbes[static_cast<std::size_t>(row - kRows)].stop);
    }
  }
  // No LF is left before `decided`: the rest up to there is plain.
  const std::size_t cut = emitted > decided ? emitted : decided;
  copyUpTo(cut);
  const std::size_t shift = state.shift - waiting;
  // Without a replacement the shift counts the CRs added; `emitted` moves
  // only with a replacement.
  if (emitted != 0 || shift != 0) changed_ = true;

  // Carry the undecided tail, with the state that the positions after it
  // need, to the end of the room before: the next chunk comes after it.
  // Alternating, the tail goes to the other set, whose room comes next.
  const std::size_t nextSet = alternating_ ? textSet_ ^ 1 : textSet_;
  if (cut > 0) {
    oddLeadRunBefore_ = codePage_.OddLeadRunBefore(data, cut, oddLeadRunBefore_);
    byteBefore_ = data[cut - 1];
  }
  if (cut > 0 || nextSet != textSet_) {
    length_ = size - cut;
    start_ = kFront - length_;
    std::memmove(buffers_[nextSet].text.data() + start_, data + cut, length_);
    textSet_ = nextSet;
  }
  // Whole write units go out; the rest waits, to go first next time.
  const std::size_t made = waiting + cut + shift;
  const std::size_t given = final ? made : made - made % writeUnit_;
  held_ = made - given;
  heldAt_ = given;
  return std::string_view(output, given);
}

}  // namespace engine

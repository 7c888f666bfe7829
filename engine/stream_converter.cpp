#include "engine/stream_converter.h"

#include <cstring>

#include "engine/byte_search.h"
#include "engine/patterns.h"

namespace engine {
namespace {

using namespace patterns;

bool HasAt(const char* data, std::size_t size, std::size_t at, std::string_view pattern) {
  return at + pattern.size() <= size && std::memcmp(data + at, pattern.data(), pattern.size()) == 0;
}

struct Match {
  std::size_t start = std::string::npos;
  std::string_view replacement;
  std::size_t length = 0;
};

}  // namespace

bool DetectionScanner::Feed(const char* data, std::size_t size) {
  if (found_ || size == 0) return found_;
  auto scan = [this](const char* text, std::size_t length) {
    for (std::size_t at = FindQuotedBackslashes(text, 0, length, length); at != length;
         at = FindQuotedBackslashes(text, at + 1, length, length)) {
      if ((at >= kIndexOfBackslashes && HasAt(text, length, at - kIndexOfBackslashes, kIndexOf)) ||
          (at >= kLastIndexOfBackslashes &&
           HasAt(text, length, at - kLastIndexOfBackslashes, kLastIndexOf))) {
        found_ = true;
        return;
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
  if (length_ + size > capacity_) {
    const std::size_t capacity = length_ + size + kLongestSearched;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (length_ > 0) std::memcpy(grown.get(), buffer_.get(), length_);
    buffer_ = std::move(grown);
    capacity_ = capacity;
  }
  return buffer_.get() + length_;
}

std::string_view StreamConverter::Commit(std::size_t size) {
  if (size == 0) return std::string_view();
  any_ = true;
  length_ += size;
  return Convert(false);
}

std::string_view StreamConverter::Finish() {
  const bool any = any_;
  std::string_view converted = Convert(true);
  if (any && byteBefore_ != '\n') {
    char* end = output_.get() + converted.size();
    end[0] = '\r';
    end[1] = '\n';
    converted = std::string_view(output_.get(), converted.size() + 2);
  }
  any_ = false;
  byteBefore_ = '\n';
  oddLeadRunBefore_ = false;
  return converted;
}

std::string_view StreamConverter::Convert(bool final) {
  const char* data = buffer_.get();
  const std::size_t size = length_;
  // Matches must start before `decided`; the bytes from there on wait for
  // more input unless this is the end of the text.
  const std::size_t decided =
      final ? size : (size >= kLongestSearched - 1 ? size - (kLongestSearched - 1) : 0);
  // Every LF can become CR LF, and no replacement grows a text to twice its
  // length; 2 more bytes for Finish's line break.
  if (outputCapacity_ < 2 * size + 2) {
    outputCapacity_ = 2 * size + 2;
    output_.reset(new char[outputCapacity_]);
  }
  char* out = output_.get();
  if (decided == 0 && !final) return std::string_view(out, 0);

  auto startsCharacter = [&](std::size_t at) {
    std::size_t run = 0;
    while (run < at && codePage_.IsLeadByte(static_cast<unsigned char>(data[at - run - 1]))) ++run;
    const bool odd = (run % 2 == 1) != (run == at && oddLeadRunBefore_);
    return !odd;
  };
  std::size_t emitted = 0;
  auto copyUpTo = [&](std::size_t to) {
    if (to == emitted) return;
    std::memcpy(out, data + emitted, to - emitted);
    out += to - emitted;
  };
  // Returns the match that the anchor at `at` belongs to, if any.
  auto matchAt = [&](std::size_t at) {
    struct Row {
      std::size_t offset;
      std::string_view pattern, replacement;
    };
    static constexpr Row kQuoted[] = {{kLastIndexOfBackslashes, kLastIndexOf, kLastIndexOfNew},
                                      {kIndexOfBackslashes, kIndexOf, kIndexOfNew}};
    static constexpr Row kPath[] = {{kSkeletonBackslashes, kSkeleton, kSkeletonNew}};
    static constexpr Row kCookie[] = {{kSetCookieAnchorAt, kSetCookie, kSetCookieNew}};
    const Row* rows = kCookie;
    std::size_t count = 1;
    if (data[at] == '\\') {
      const bool quoted = data[at - 1] == '"';
      rows = quoted ? kQuoted : kPath;
      count = quoted ? 2 : 1;
    }
    for (std::size_t i = 0; i < count; ++i) {
      const Row& row = rows[i];
      if (at < row.offset + emitted) continue;
      const std::size_t start = at - row.offset;
      if (start < decided && HasAt(data, size, start, row.pattern) && startsCharacter(start)) {
        return Match{start, row.replacement, row.pattern.size()};
      }
    }
    return Match();
  };

  // Anchors stand at most kSetCookieAnchorAt bytes after their match's start.
  const std::size_t scanEnd = decided + kSetCookieAnchorAt < size ? decided + kSetCookieAnchorAt : size;
  for (std::size_t at = 0;;) {
    at = FindConverterEvent(data, at, scanEnd, size);
    if (at == scanEnd) break;
    if (data[at] == '\n') {
      if (at >= decided) break;
      copyUpTo(at);
      const char before = at > 0 ? data[at - 1] : byteBefore_;
      if (before != '\r') *out++ = '\r';
      *out++ = '\n';
      emitted = ++at;
      continue;
    }
    const Match match = matchAt(at);
    if (match.start == std::string::npos) {
      ++at;
      continue;
    }
    copyUpTo(match.start);
    std::memcpy(out, match.replacement.data(), match.replacement.size());
    out += match.replacement.size();
    emitted = at = match.start + match.length;
  }
  // No LF is left before `decided`: the rest up to there is plain.
  const std::size_t cut = emitted > decided ? emitted : decided;
  copyUpTo(cut);

  // Carry the undecided tail, with the state that the positions after it need.
  if (cut > 0) {
    std::size_t run = 0;
    while (run < cut && codePage_.IsLeadByte(static_cast<unsigned char>(data[cut - run - 1]))) ++run;
    oddLeadRunBefore_ = (run % 2 == 1) != (run == cut && oddLeadRunBefore_);
    byteBefore_ = data[cut - 1];
    if (size > cut) std::memmove(buffer_.get(), data + cut, size - cut);
  }
  length_ = size - cut;
  return std::string_view(output_.get(), static_cast<std::size_t>(out - output_.get()));
}

}  // namespace engine

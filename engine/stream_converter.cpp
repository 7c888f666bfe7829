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

// Returns the position of the first doubled backslash at or after `from`
// whose first byte lies before `end` (the second may be at `end`), or npos.
std::size_t FindDoubledBackslash(const char* data, std::size_t from, std::size_t end,
                                 std::size_t size) {
  const std::size_t at = FindPair(data, from, end, size, '\\');
  return at == size ? std::string::npos : at;
}

struct Match {
  std::size_t start = std::string::npos;
  std::string_view replacement;
  std::size_t length = 0;
};

}  // namespace

bool DetectionScanner::Feed(const char* data, std::size_t size) {
  if (found_ || size == 0) return found_;
  // The seam: the bytes carried from before and the start of this chunk.
  std::string seam = carry_;
  seam.append(data, size < kLongestDetected ? size : kLongestDetected);
  auto scan = [this](const char* text, std::size_t length) {
    for (std::size_t at = FindDoubledBackslash(text, 0, length, length); at != std::string::npos;
         at = FindDoubledBackslash(text, at + 1, length, length)) {
      if ((at >= kIndexOfBackslashes && HasAt(text, length, at - kIndexOfBackslashes, kIndexOf)) ||
          (at >= kLastIndexOfBackslashes &&
           HasAt(text, length, at - kLastIndexOfBackslashes, kLastIndexOf))) {
        found_ = true;
        return;
      }
    }
  };
  scan(seam.data(), seam.size());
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
  std::memcpy(Reserve(size), data, size);
  Commit(size, out);
}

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

void StreamConverter::Commit(std::size_t size, std::string& out) {
  if (size == 0) return;
  any_ = true;
  length_ += size;
  Convert(false, out);
}

void StreamConverter::Finish(std::string& out) {
  Convert(true, out);
  if (any_ && byteBefore_ != '\n') out += "\r\n";
  any_ = false;
  byteBefore_ = '\n';
  oddLeadRunBefore_ = false;
}

void StreamConverter::Convert(bool final, std::string& out) {
  const char* data = buffer_.get();
  const std::size_t size = length_;
  // Matches may start before `decided`; the bytes from there on wait for more
  // input unless this is the end of the text.
  const std::size_t decided =
      final ? size : (size >= kLongestSearched - 1 ? size - (kLongestSearched - 1) : 0);
  if (decided == 0 && !final) return;

  auto startsCharacter = [&](std::size_t at) {
    std::size_t run = 0;
    while (run < at && codePage_.IsLeadByte(static_cast<unsigned char>(data[at - run - 1]))) ++run;
    const bool odd = (run % 2 == 1) != (run == at && oddLeadRunBefore_);
    return !odd;
  };
  auto emitPlain = [&](std::size_t from, std::size_t to) {
    while (from < to) {
      const void* hit = std::memchr(data + from, '\n', to - from);
      const std::size_t lf = hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - data) : to;
      out.append(data + from, lf - from);
      if (lf == to) return;
      const char before = lf > 0 ? data[lf - 1] : byteBefore_;
      out.append(before == '\r' ? "\n" : "\r\n");
      from = lf + 1;
    }
  };

  std::size_t emitted = 0;
  std::size_t backslashFrom = 0;
  std::size_t anchorFrom = kSetCookieAnchorAt;
  Match cookie;  // the next match of kSetCookie, found lazily
  bool cookieKnown = false;

  auto nextCookie = [&]() {
    cookie = Match();
    const std::size_t end = decided + kSetCookieAnchorAt;
    while (anchorFrom < end && anchorFrom < size) {
      const void* hit = std::memchr(data + anchorFrom, kSetCookieAnchor, (end < size ? end : size) - anchorFrom);
      if (hit == nullptr) break;
      const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(hit) - data);
      anchorFrom = at + 1;
      const std::size_t start = at - kSetCookieAnchorAt;
      if (start >= emitted && HasAt(data, size, start, kSetCookie) && startsCharacter(start)) {
        cookie = {start, kSetCookieNew, kSetCookie.size()};
        break;
      }
    }
    cookieKnown = true;
  };
  auto nextBackslashMatch = [&]() {
    Match match;
    const std::size_t end = decided + kLastIndexOfBackslashes;
    for (;;) {
      const std::size_t at = FindDoubledBackslash(data, backslashFrom, end < size ? end : size, size);
      if (at == std::string::npos) return match;
      backslashFrom = at + 1;
      const struct {
        std::size_t offset;
        std::string_view pattern;
        std::string_view replacement;
      } rows[] = {{kLastIndexOfBackslashes, kLastIndexOf, kLastIndexOfNew},
                  {kIndexOfBackslashes, kIndexOf, kIndexOfNew},
                  {kSkeletonBackslashes, kSkeleton, kSkeletonNew}};
      for (const auto& row : rows) {
        if (at < row.offset) continue;
        const std::size_t start = at - row.offset;
        if (start >= emitted && start < decided && HasAt(data, size, start, row.pattern) &&
            startsCharacter(start)) {
          return Match{start, row.replacement, row.pattern.size()};
        }
      }
    }
  };

  Match slash = nextBackslashMatch();
  for (;;) {
    if (!cookieKnown) nextCookie();
    if (cookie.start != std::string::npos && cookie.start >= decided) cookie = Match();
    const bool takeCookie = cookie.start != std::string::npos &&
                            (slash.start == std::string::npos || cookie.start < slash.start);
    const Match match = takeCookie ? cookie : slash;
    if (match.start == std::string::npos) break;
    emitPlain(emitted, match.start);
    out.append(match.replacement);
    emitted = match.start + match.length;
    if (takeCookie) {
      cookieKnown = false;
    } else {
      slash = nextBackslashMatch();
    }
    if (slash.start != std::string::npos && slash.start < emitted) slash = nextBackslashMatch();
  }
  const std::size_t cut = emitted > decided ? emitted : decided;
  emitPlain(emitted, cut);

  // Carry the undecided tail, with the state that the positions after it need.
  if (cut > 0) {
    std::size_t run = 0;
    while (run < cut && codePage_.IsLeadByte(static_cast<unsigned char>(data[cut - run - 1]))) ++run;
    oddLeadRunBefore_ = (run % 2 == 1) != (run == cut && oddLeadRunBefore_);
    byteBefore_ = data[cut - 1];
  }
  if (cut > 0) std::memmove(buffer_.get(), data + cut, size - cut);
  length_ = size - cut;
}

}  // namespace engine

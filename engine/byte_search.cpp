#include "engine/byte_search.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Vectors stay inside each function: passing them between functions would
// tie the code to one vector calling convention on 32-bit x86.
typedef char Bytes16 __attribute__((vector_size(16)));

constexpr std::size_t kBlock = 16;

// Returns the index of the first nonzero byte of a comparison result, or
// kBlock when all are zero.
inline std::size_t FirstSet(const void* mask) {
  std::uint64_t halves[2];
  std::memcpy(halves, mask, sizeof halves);
  if (halves[0] != 0) return static_cast<std::size_t>(__builtin_ctzll(halves[0])) / 8;
  if (halves[1] != 0) return 8 + static_cast<std::size_t>(__builtin_ctzll(halves[1])) / 8;
  return kBlock;
}

inline char At(const char* data, std::size_t i, std::size_t size) { return i < size ? data[i] : '\0'; }

bool IsQuotedBackslashes(const char* data, std::size_t i, std::size_t size) {
  return i >= 1 && data[i - 1] == '"' && data[i] == '\\' && At(data, i + 1, size) == '\\' &&
         At(data, i + 2, size) == '"';
}

bool IsConverterEvent(const char* data, std::size_t i, std::size_t size) {
  const char c = data[i];
  if (c == '\n') return true;
  if (i == 0) return false;
  const char before = data[i - 1];
  if (c == '\\') return At(data, i + 1, size) == '\\' && (before == '"' || before == 'n');
  return c == 'k' && before == 'o' && At(data, i + 1, size) == 'i';
}

}  // namespace

std::size_t FindQuotedBackslashes(const char* data, std::size_t from, std::size_t end, std::size_t size) {
  std::size_t at = from;
  if (at == 0 && at < end) {
    if (IsQuotedBackslashes(data, 0, size)) return 0;
    ++at;
  }
  // Each block needs the byte before it and the two after it.
  while (at + kBlock <= end && at + kBlock + 2 <= size) {
    Bytes16 before, here, next, after;
    std::memcpy(&before, data + at - 1, kBlock);
    std::memcpy(&here, data + at, kBlock);
    std::memcpy(&next, data + at + 1, kBlock);
    std::memcpy(&after, data + at + 2, kBlock);
    const Bytes16 hits = (before == '"') & (here == '\\') & (next == '\\') & (after == '"');
    const std::size_t first = FirstSet(&hits);
    if (first != kBlock) return at + first;
    at += kBlock;
  }
  for (; at < end; ++at) {
    if (IsQuotedBackslashes(data, at, size)) return at;
  }
  return end;
}

std::size_t FindConverterEvent(const char* data, std::size_t from, std::size_t end, std::size_t size) {
  std::size_t at = from;
  if (at == 0 && at < end) {
    if (IsConverterEvent(data, 0, size)) return 0;
    ++at;
  }
  while (at + kBlock <= end && at + kBlock + 1 <= size) {
    Bytes16 before, here, next;
    std::memcpy(&before, data + at - 1, kBlock);
    std::memcpy(&here, data + at, kBlock);
    std::memcpy(&next, data + at + 1, kBlock);
    const Bytes16 hits = (here == '\n') |
                         ((here == '\\') & (next == '\\') & ((before == '"') | (before == 'n'))) |
                         ((here == 'k') & (next == 'i') & (before == 'o'));
    const std::size_t first = FirstSet(&hits);
    if (first != kBlock) return at + first;
    at += kBlock;
  }
  for (; at < end; ++at) {
    if (IsConverterEvent(data, at, size)) return at;
  }
  return end;
}

}  // namespace engine

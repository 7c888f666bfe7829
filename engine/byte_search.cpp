#include "engine/byte_search.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

typedef char Bytes16 __attribute__((vector_size(16)));

Bytes16 Load(const char* p) {
  Bytes16 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

bool Any(Bytes16 v) {
  std::uint64_t halves[2];
  std::memcpy(halves, &v, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

std::size_t FindPair(const char* data, std::size_t from, std::size_t end, std::size_t size, char byte) {
  const Bytes16 wanted = {byte, byte, byte, byte, byte, byte, byte, byte,
                          byte, byte, byte, byte, byte, byte, byte, byte};
  std::size_t at = from;
  // Blocks of 16 candidate positions, each needing the byte after it too.
  while (at + 16 <= end && at + 17 <= size) {
    const Bytes16 pairs = (Load(data + at) == wanted) & (Load(data + at + 1) == wanted);
    if (Any(pairs)) break;
    at += 16;
  }
  for (; at < end; ++at) {
    if (data[at] == byte && at + 1 < size && data[at + 1] == byte) return at;
  }
  return size;
}

}  // namespace engine

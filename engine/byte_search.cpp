#include "engine/byte_search.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

typedef char Bytes16 __attribute__((vector_size(16)));

// Returns true when some position of the 16 from `p` holds `byte` twice
// in a row. (Vectors stay local: passing them between functions would tie
// the code to one vector ABI on 32-bit x86.)
bool AnyPairIn16(const char* p, const Bytes16& wanted) {
  Bytes16 first;
  Bytes16 second;
  std::memcpy(&first, p, sizeof first);
  std::memcpy(&second, p + 1, sizeof second);
  const Bytes16 pairs = (first == wanted) & (second == wanted);
  std::uint64_t halves[2];
  std::memcpy(halves, &pairs, sizeof halves);
  return (halves[0] | halves[1]) != 0;
}

}  // namespace

std::size_t FindPair(const char* data, std::size_t from, std::size_t end, std::size_t size, char byte) {
  const Bytes16 wanted = {byte, byte, byte, byte, byte, byte, byte, byte,
                          byte, byte, byte, byte, byte, byte, byte, byte};
  std::size_t at = from;
  // Blocks of 16 candidate positions, each needing the byte after it too.
  while (at + 16 <= end && at + 17 <= size) {
    if (AnyPairIn16(data + at, wanted)) break;
    at += 16;
  }
  for (; at < end; ++at) {
    if (data[at] == byte && at + 1 < size && data[at + 1] == byte) return at;
  }
  return size;
}

}  // namespace engine

// Fast searches over byte buffers, written with the compiler's portable
// vector types (SSE2 on x86-64; emulated where the target has no vectors).
#pragma once

#include <cstddef>

namespace engine {

// Returns the position of the first pair of bytes `byte byte` that starts
// at or after `from` and before `end` (the pair's second byte may lie at
// `end` if `end < size`), or `size` when there is none.
std::size_t FindPair(const char* data, std::size_t from, std::size_t end, std::size_t size, char byte);

}  // namespace engine

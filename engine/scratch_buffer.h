// The engine's reusable read buffer: one per thread, allocated on first use.
#pragma once

#include <cstddef>

namespace engine {

// The read size: a chunk and what the converter makes of it stay in the
// processor's second-level cache while they are worked on.
inline constexpr std::size_t kChunkSize = std::size_t(256) << 10;

// Returns a buffer of kChunkSize bytes owned by the calling thread, starting
// at a page boundary.
char* ScratchBuffer();

}  // namespace engine

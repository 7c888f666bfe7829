// The engine's reusable read buffer: one per thread, allocated on first use.
#pragma once

#include <cstddef>

namespace engine {

inline constexpr std::size_t kChunkSize = std::size_t(1) << 20;

// Returns a buffer of kChunkSize bytes owned by the calling thread.
char* ScratchBuffer();

}  // namespace engine

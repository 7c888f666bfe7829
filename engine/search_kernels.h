// The kernels behind engine/byte_search.h. Their bodies are written once,
// in engine/search_kernels.inc, and compiled once per target: the scalar
// kernel in byte_search.cpp (with the choice among them), the vector ones in
// one source per kind of target processor (engine/x86/ for x86 and x86-64,
// engine/generic/ elsewhere).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/byte_search.h"

namespace engine::kernels {

struct Kernels {
  // As EndLines (engine/byte_search.h).
  std::size_t (*endLines)(const char* data, std::size_t from, std::size_t end, char* output, CopyState& state);
  // Returns the first position i in [0, blocks x kSearchBlock) at which the
  // detection search stops, or blocks x kSearchBlock. Reads data[0] to
  // data[blocks x kSearchBlock + kProbeLookAhead - 1].
  std::size_t (*detectionStop)(const char* data, std::size_t blocks);
};

// Return the kernels of that width, or nullptr when this CPU or this build
// has none.
const Kernels* Sse2Kernels();
const Kernels* Avx2Kernels();

}  // namespace engine::kernels

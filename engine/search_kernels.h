// The vector kernels behind engine/byte_search.h. Each build takes one
// source for them by its target processor (engine/x86/ for x86 and x86-64,
// engine/generic/ elsewhere); byte_search.cpp holds the scalar kernel and
// the choice among them.
#pragma once

#include <cstddef>
#include <cstdint>

namespace engine::kernels {

struct Kernels {
  // As ConverterMasks (engine/byte_search.h).
  void (*converterMasks)(const char* data, std::size_t blocks, std::uint64_t* lines, std::uint64_t* stops);
  // Returns the first position i in [0, 64 blocks) at which the detection
  // search stops, or 64 blocks. Reads data[-3] to data[64 blocks + 1].
  std::size_t (*detectionStop)(const char* data, std::size_t blocks);
};

// Return the kernels of that width, or nullptr when this CPU or this build
// has none.
const Kernels* Sse2Kernels();
const Kernels* Avx2Kernels();

}  // namespace engine::kernels

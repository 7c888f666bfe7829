#include "engine/byte_search.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/patterns.h"
#include "engine/search_kernels.h"

namespace engine {
namespace kernels::scalar {
#define NBR_TARGET
#define NBR_VECTOR_FUNCTION [[gnu::always_inline]] inline

// A machine word of bytes: the scalar kernel is the vector bodies over the
// general registers, a word at a time. A true lane is 0x80, a false one 0.
struct Vector {
  using Word = std::uintptr_t;
  static constexpr std::size_t kWidth = sizeof(Word);
  static constexpr Word kLow = ~Word(0) / 0xFF;  // 0x01 in every byte
  static constexpr Word kHigh = kLow << 7;       // 0x80 in every byte
  Word v;

  NBR_VECTOR_FUNCTION static Vector Load(const char* p) {
    Word word;
    std::memcpy(&word, p, sizeof word);
    return {word};
  }
  NBR_VECTOR_FUNCTION static Vector Splat(char c) { return {kLow * static_cast<std::uint8_t>(c)}; }
  NBR_VECTOR_FUNCTION void Store(char* p) const { std::memcpy(p, &v, sizeof v); }
  // Exact in every lane: no carry crosses a byte, as (x & 0x7F) + 0x7F stays
  // below 0x100.
  NBR_VECTOR_FUNCTION friend Vector operator==(Vector a, Vector b) {
    const Word x = a.v ^ b.v;
    return {~(((x & ~kHigh) + ~kHigh) | x) & kHigh};
  }
  NBR_VECTOR_FUNCTION friend Vector operator&(Vector a, Vector b) { return {a.v & b.v}; }
  NBR_VECTOR_FUNCTION friend Vector operator|(Vector a, Vector b) { return {a.v | b.v}; }
  // Gathers the lanes' high bits: the product puts lane j's bit at bit
  // 8 (kWidth - 1) + j, and no two of its terms meet in a bit (so no carry).
  NBR_VECTOR_FUNCTION std::uint64_t Mask() const {
    constexpr Word kGather = [] {
      Word gather = 0;
      for (std::size_t i = 0; i < kWidth; ++i) gather |= Word(1) << (kWidth - 1 + 7 * i);
      return gather;
    }();
    return static_cast<std::uint64_t>(((v >> 7) * kGather) >> (8 * (kWidth - 1)));
  }
  NBR_VECTOR_FUNCTION bool Any() const { return v != 0; }
};

#include "engine/search_kernels.inc"
#undef NBR_VECTOR_FUNCTION
#undef NBR_TARGET
}  // namespace kernels::scalar

namespace {

const kernels::Kernels* KernelsOf(SearchKernel kernel) {
  switch (kernel) {
    case SearchKernel::Scalar: return &kernels::scalar::kKernels;
    case SearchKernel::Sse2: return kernels::Sse2Kernels();
    case SearchKernel::Avx2: return kernels::Avx2Kernels();
  }
  return nullptr;
}

struct Active {
  SearchKernel kernel;
  const kernels::Kernels* kernels;
};

Active Widest() {
  for (SearchKernel kernel : {SearchKernel::Avx2, SearchKernel::Sse2}) {
    if (const kernels::Kernels* found = KernelsOf(kernel)) return Active{kernel, found};
  }
  return Active{SearchKernel::Scalar, &kernels::scalar::kKernels};
}

Active& Current() {
  static Active active = Widest();
  return active;
}

// The detection search at data[i], bytes from `size` on reading as NUL.
bool DetectionStopAt(const char* data, std::size_t i, std::size_t size) {
  char window[kProbeSpan];
  for (std::size_t k = 0; k < kProbeSpan; ++k) window[k] = i + k < size ? data[i + k] : '\0';
  return StopsAt(patterns::kDetectionProbes, window);
}

}  // namespace

std::size_t EndLines(const char* data, std::size_t from, std::size_t end, char* output, CopyState& state) {
  return Current().kernels->endLines(data, from, end, output, state);
}

std::size_t FindDetectionStop(const char* data, std::size_t from, std::size_t end, std::size_t size) {
  std::size_t at = from;
  // Whole blocks, each with the bytes after it that the probes read.
  while (at + kSearchBlock <= end && at + kSearchBlock + kProbeLookAhead <= size) {
    std::size_t blocks = (end - at) / kSearchBlock;
    if (at + blocks * kSearchBlock + kProbeLookAhead > size) --blocks;
    const std::size_t hit = Current().kernels->detectionStop(data + at, blocks);
    if (hit != blocks * kSearchBlock) return at + hit;
    at += hit;
  }
  for (; at < end; ++at) {
    if (DetectionStopAt(data, at, size)) return at;
  }
  return end;
}

bool UseSearchKernel(SearchKernel kernel) {
  const kernels::Kernels* found = KernelsOf(kernel);
  if (found == nullptr) return false;
  Current() = Active{kernel, found};
  return true;
}

SearchKernel ActiveSearchKernel() { return Current().kernel; }

}  // namespace engine

#include "engine/byte_search.h"

#include "engine/search_kernels.h"

namespace engine {
namespace {

inline char At(const char* data, std::size_t i, std::size_t size) { return i < size ? data[i] : '\0'; }

void ScalarConverterMasks(const char* data, std::size_t blocks, std::uint64_t* lines, std::uint64_t* stops) {
  for (std::size_t b = 0; b < blocks; ++b, data += kSearchBlock) {
    std::uint64_t line = 0, stop = 0;
    for (std::size_t j = 0; j < kSearchBlock; ++j) {
      const char* at = data + j;
      if (*at == '\n') line |= std::uint64_t(1) << j;
      if (IsConverterStop(at[-3], at[-1], at[0], at[1], at[2])) stop |= std::uint64_t(1) << j;
    }
    lines[b] = line;
    stops[b] = stop;
  }
}

std::size_t ScalarDetectionStop(const char* data, std::size_t blocks) {
  for (std::size_t i = 0; i < blocks * kSearchBlock; ++i) {
    const char* at = data + i;
    if (IsDetectionStop(at[-3], at[-1], at[0], at[2])) return i;
  }
  return blocks * kSearchBlock;
}

const kernels::Kernels kScalar = {ScalarConverterMasks, ScalarDetectionStop};

const kernels::Kernels* KernelsOf(SearchKernel kernel) {
  switch (kernel) {
    case SearchKernel::Scalar: return &kScalar;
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
  return Active{SearchKernel::Scalar, &kScalar};
}

Active& Current() {
  static Active active = Widest();
  return active;
}

bool DetectionStopAt(const char* data, std::size_t i, std::size_t size) {
  return i >= 3 && IsDetectionStop(data[i - 3], data[i - 1], data[i], At(data, i + 2, size));
}

}  // namespace

void ConverterMasks(const char* data, std::size_t blocks, std::uint64_t* lines, std::uint64_t* stops) {
  Current().kernels->converterMasks(data, blocks, lines, stops);
}

std::size_t FindDetectionStop(const char* data, std::size_t from, std::size_t end, std::size_t size) {
  std::size_t at = from;
  // No stop has fewer than three bytes before it.
  if (at < 3) at = end < 3 ? end : 3;
  // Whole blocks, each with the three bytes before it and the two after it.
  while (at + kSearchBlock <= end && at + kSearchBlock + 2 <= size) {
    std::size_t blocks = (end - at) / kSearchBlock;
    if (at + blocks * kSearchBlock + 2 > size) --blocks;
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

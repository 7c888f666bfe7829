// SSE2 and AVX2 kernels for x86 and x86-64. Each function carries its own
// target attribute, so the unit builds with the target's defaults (no SSE2
// on i686) and runs wherever the CPU check below allows. Vector values stay
// inside each function: passing them between functions would tie the code
// to one vector calling convention on 32-bit x86.
#include <immintrin.h>

#include "engine/byte_search.h"
#include "engine/search_kernels.h"

#define NBR_SSE2 __attribute__((target("sse2")))
#define NBR_AVX2 __attribute__((target("avx2")))

namespace engine::kernels {
namespace {

// The masks of 16 bytes at p: bit j of the result is set for an LF at
// p[j], bit j of `stops` where the converter's search stops.
NBR_SSE2 inline std::uint32_t Masks16(const char* p, std::uint32_t& stops) {
  const __m128i threeBefore = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 3));
  const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
  const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  const __m128i twoAfter = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2));
  const __m128i backslashes = _mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('\\')),
                                            _mm_cmpeq_epi8(next, _mm_set1_epi8('\\')));
  const __m128i quoted = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(before, _mm_set1_epi8('"')),
                                                     _mm_cmpeq_epi8(twoAfter, _mm_set1_epi8('"'))),
                                       _mm_cmpeq_epi8(threeBefore, _mm_set1_epi8('f')));
  const __m128i skeleton = _mm_and_si128(_mm_cmpeq_epi8(before, _mm_set1_epi8('n')),
                                         _mm_cmpeq_epi8(twoAfter, _mm_set1_epi8('t')));
  const __m128i okie = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi8(here, _mm_set1_epi8('k')),
                                                   _mm_cmpeq_epi8(before, _mm_set1_epi8('o'))),
                                     _mm_cmpeq_epi8(next, _mm_set1_epi8('i')));
  stops = static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_or_si128(_mm_and_si128(backslashes, _mm_or_si128(quoted, skeleton)), okie)));
  return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(here, _mm_set1_epi8('\n'))));
}

NBR_SSE2 void Sse2ConverterMasks(const char* data, std::size_t blocks, std::uint64_t* lines,
                                 std::uint64_t* stops) {
  for (std::size_t b = 0; b < blocks; ++b, data += kSearchBlock) {
    std::uint64_t line = 0, stop = 0;
    for (int part = 0; part < 4; ++part) {
      std::uint32_t partStops = 0;
      line |= std::uint64_t(Masks16(data + 16 * part, partStops)) << (16 * part);
      stop |= std::uint64_t(partStops) << (16 * part);
    }
    lines[b] = line;
    stops[b] = stop;
  }
}

// The detection stops among the 16 bytes at p, as a vector of 0xFF bytes.
NBR_SSE2 inline __m128i DetectionStops16(const char* p) {
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  const __m128i f = _mm_set1_epi8('f');
  const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 3)), f);
  const __m128i b = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1)), quote);
  const __m128i c = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), backslash);
  const __m128i d = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 2)), quote);
  return _mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d));
}

// Stops are rare: each block is first tested whole, and only a block with a
// stop has its exact position taken.
NBR_SSE2 std::size_t Sse2DetectionStop(const char* data, std::size_t blocks) {
  for (std::size_t b = 0; b < blocks; ++b) {
    const char* block = data + b * kSearchBlock;
    const __m128i s0 = DetectionStops16(block), s1 = DetectionStops16(block + 16);
    const __m128i s2 = DetectionStops16(block + 32), s3 = DetectionStops16(block + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(s0, s1), _mm_or_si128(s2, s3))) == 0) continue;
    const std::uint64_t mask = std::uint64_t(std::uint16_t(_mm_movemask_epi8(s0))) |
                               std::uint64_t(std::uint16_t(_mm_movemask_epi8(s1))) << 16 |
                               std::uint64_t(std::uint16_t(_mm_movemask_epi8(s2))) << 32 |
                               std::uint64_t(std::uint16_t(_mm_movemask_epi8(s3))) << 48;
    return b * kSearchBlock + static_cast<std::size_t>(__builtin_ctzll(mask));
  }
  return blocks * kSearchBlock;
}

NBR_AVX2 inline std::uint32_t Masks32(const char* p, std::uint32_t& stops) {
  const __m256i threeBefore = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 3));
  const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1));
  const __m256i here = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
  const __m256i twoAfter = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2));
  const __m256i backslashes = _mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('\\')),
                                               _mm256_cmpeq_epi8(next, _mm256_set1_epi8('\\')));
  const __m256i quoted = _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(before, _mm256_set1_epi8('"')),
                                                           _mm256_cmpeq_epi8(twoAfter, _mm256_set1_epi8('"'))),
                                          _mm256_cmpeq_epi8(threeBefore, _mm256_set1_epi8('f')));
  const __m256i skeleton = _mm256_and_si256(_mm256_cmpeq_epi8(before, _mm256_set1_epi8('n')),
                                            _mm256_cmpeq_epi8(twoAfter, _mm256_set1_epi8('t')));
  const __m256i okie = _mm256_and_si256(_mm256_and_si256(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('k')),
                                                         _mm256_cmpeq_epi8(before, _mm256_set1_epi8('o'))),
                                        _mm256_cmpeq_epi8(next, _mm256_set1_epi8('i')));
  stops = static_cast<std::uint32_t>(_mm256_movemask_epi8(
      _mm256_or_si256(_mm256_and_si256(backslashes, _mm256_or_si256(quoted, skeleton)), okie)));
  return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(here, _mm256_set1_epi8('\n'))));
}

NBR_AVX2 void Avx2ConverterMasks(const char* data, std::size_t blocks, std::uint64_t* lines,
                                 std::uint64_t* stops) {
  for (std::size_t b = 0; b < blocks; ++b, data += kSearchBlock) {
    std::uint32_t lowStops = 0, highStops = 0;
    const std::uint32_t low = Masks32(data, lowStops);
    const std::uint32_t high = Masks32(data + 32, highStops);
    lines[b] = std::uint64_t(high) << 32 | low;
    stops[b] = std::uint64_t(highStops) << 32 | lowStops;
  }
}

// The detection stops among the 32 bytes at p, as a vector of 0xFF bytes.
NBR_AVX2 inline __m256i DetectionStops32(const char* p) {
  const __m256i quote = _mm256_set1_epi8('"');
  const __m256i backslash = _mm256_set1_epi8('\\');
  const __m256i f = _mm256_set1_epi8('f');
  const __m256i a = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 3)), f);
  const __m256i b = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 1)), quote);
  const __m256i c = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)), backslash);
  const __m256i d = _mm256_cmpeq_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 2)), quote);
  return _mm256_and_si256(_mm256_and_si256(a, b), _mm256_and_si256(c, d));
}

// As Sse2DetectionStop.
NBR_AVX2 std::size_t Avx2DetectionStop(const char* data, std::size_t blocks) {
  for (std::size_t b = 0; b < blocks; ++b) {
    const char* block = data + b * kSearchBlock;
    const __m256i low = DetectionStops32(block), high = DetectionStops32(block + 32);
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    const std::uint64_t mask = std::uint64_t(std::uint32_t(_mm256_movemask_epi8(low))) |
                               std::uint64_t(std::uint32_t(_mm256_movemask_epi8(high))) << 32;
    return b * kSearchBlock + static_cast<std::size_t>(__builtin_ctzll(mask));
  }
  return blocks * kSearchBlock;
}

}  // namespace

const Kernels* Sse2Kernels() {
  static const Kernels kernels = {Sse2ConverterMasks, Sse2DetectionStop};
  __builtin_cpu_init();  // may run before the runtime's own constructors did
  return __builtin_cpu_supports("sse2") ? &kernels : nullptr;
}

const Kernels* Avx2Kernels() {
  static const Kernels kernels = {Avx2ConverterMasks, Avx2DetectionStop};
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &kernels : nullptr;
}

}  // namespace engine::kernels

// SSE2 and AVX2 kernels for x86 and x86-64: the bodies of
// engine/search_kernels.inc, included once per target over that target's
// vector. Each function carries its target attribute, so the unit builds
// with the target's defaults (no SSE2 on i686) and runs wherever the CPU
// check below allows.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "engine/byte_search.h"
#include "engine/patterns.h"
#include "engine/search_kernels.h"

namespace engine::kernels {

namespace sse2 {
#define NBR_TARGET __attribute__((target("sse2")))
#define NBR_VECTOR_FUNCTION [[gnu::always_inline]] NBR_TARGET inline

// 16 bytes.
struct Vector {
  static constexpr std::size_t kWidth = 16;
  __m128i v;

  NBR_VECTOR_FUNCTION static Vector Load(const char* p) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
  }
  NBR_VECTOR_FUNCTION static Vector Splat(char c) { return {_mm_set1_epi8(c)}; }
  NBR_VECTOR_FUNCTION void Store(char* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
  NBR_VECTOR_FUNCTION friend Vector operator==(Vector a, Vector b) { return {_mm_cmpeq_epi8(a.v, b.v)}; }
  NBR_VECTOR_FUNCTION friend Vector operator&(Vector a, Vector b) { return {_mm_and_si128(a.v, b.v)}; }
  NBR_VECTOR_FUNCTION friend Vector operator|(Vector a, Vector b) { return {_mm_or_si128(a.v, b.v)}; }
  NBR_VECTOR_FUNCTION std::uint64_t Mask() const { return std::uint16_t(_mm_movemask_epi8(v)); }
  NBR_VECTOR_FUNCTION bool Any() const { return _mm_movemask_epi8(v) != 0; }
};

#include "engine/search_kernels.inc"
#undef NBR_VECTOR_FUNCTION
#undef NBR_TARGET
}  // namespace sse2

namespace avx2 {
#define NBR_TARGET __attribute__((target("avx2")))
#define NBR_VECTOR_FUNCTION [[gnu::always_inline]] NBR_TARGET inline

// 32 bytes.
struct Vector {
  static constexpr std::size_t kWidth = 32;
  __m256i v;

  NBR_VECTOR_FUNCTION static Vector Load(const char* p) {
    return {_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p))};
  }
  NBR_VECTOR_FUNCTION static Vector Splat(char c) { return {_mm256_set1_epi8(c)}; }
  NBR_VECTOR_FUNCTION void Store(char* p) const { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
  NBR_VECTOR_FUNCTION friend Vector operator==(Vector a, Vector b) { return {_mm256_cmpeq_epi8(a.v, b.v)}; }
  NBR_VECTOR_FUNCTION friend Vector operator&(Vector a, Vector b) { return {_mm256_and_si256(a.v, b.v)}; }
  NBR_VECTOR_FUNCTION friend Vector operator|(Vector a, Vector b) { return {_mm256_or_si256(a.v, b.v)}; }
  NBR_VECTOR_FUNCTION std::uint64_t Mask() const { return std::uint32_t(_mm256_movemask_epi8(v)); }
  NBR_VECTOR_FUNCTION bool Any() const { return !_mm256_testz_si256(v, v); }
};

#include "engine/search_kernels.inc"
#undef NBR_VECTOR_FUNCTION
#undef NBR_TARGET
}  // namespace avx2

const Kernels* Sse2Kernels() {
  __builtin_cpu_init();  // may run before the runtime's own constructors did
  return __builtin_cpu_supports("sse2") ? &sse2::kKernels : nullptr;
}

const Kernels* Avx2Kernels() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") ? &avx2::kKernels : nullptr;
}

}  // namespace engine::kernels

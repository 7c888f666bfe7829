// Fast searches over byte buffers, written with the compiler's portable
// vector types (SSE2 on x86-64; plain code where the target has no vectors).
// Each looks at the bytes just before and after a position, so `data` must
// be readable over [0, size).
#pragma once

#include <cstddef>

namespace engine {

// Returns the first position i in [from, end) where `"\\"` begins at i - 1
// (a quote, two backslashes, a quote), or `end` when there is none. Both
// detection patterns hold this text.
std::size_t FindQuotedBackslashes(const char* data, std::size_t from, std::size_t end, std::size_t size);

// Returns the first position i in [from, end) that the converter must look
// at, or `end`: an LF; two backslashes after a quote or an "n" (in
// `("\\")` and `skeleton\\target`); the "k" of "ookie".
std::size_t FindConverterEvent(const char* data, std::size_t from, std::size_t end, std::size_t size);

}  // namespace engine

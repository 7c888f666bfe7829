// The converter's and the detection's byte searches. A search does not look
// for whole texts: for each text it tests a few of its rarest bytes (its
// probe, derived from the text at compile time: engine/probe.h) and stops
// wherever all of them stand; the caller then compares the whole text there. The searches
// over whole buffers run in vector kernels chosen at run time from what the
// CPU offers (scalar, SSE2, AVX2), each written once over a vector type.
#pragma once

#include <cstddef>

#include "engine/probe.h"

namespace engine {

// The searches work on blocks of this many bytes.
inline constexpr std::size_t kSearchBlock = 64;

// Where a conversion stands in its output: data[i] goes to output[i +
// shift] (modulo the size type's range, since replacements can shorten the
// text), and the output is right for the text before `copied`.
struct CopyState {
  std::size_t shift = 0;
  std::size_t copied = 0;
};

// Converts data[from, end) up to the first position at which the
// converter's search (patterns::kRowProbes) stops: each LF before it gets a
// CR before it unless it has one, and the text around is copied into
// `output` as `state` says, which moves on. Returns that position, or
// `end`. Reads data[b - 1] to data[end + kSearchBlock + kProbeLookAhead -
// 1], b being `from` rounded down to a multiple of kSearchBlock; writes
// output up to a block past the text copied.
std::size_t EndLines(const char* data, std::size_t from, std::size_t end, char* output, CopyState& state);

// Returns the first position i in [from, end) at which the detection search
// (patterns::kDetectionProbes) stops, or `end`. Reads data[0, size); bytes
// outside read as NUL.
std::size_t FindDetectionStop(const char* data, std::size_t from, std::size_t end, std::size_t size);

enum class SearchKernel { Scalar, Sse2, Avx2 };

// Makes every search use `kernel` from now on. Returns false, changing
// nothing, when this CPU cannot run it. (The widest that the CPU offers is
// taken at start; tests use this to check each.)
bool UseSearchKernel(SearchKernel kernel);

// Returns the kernel in use.
SearchKernel ActiveSearchKernel();

}  // namespace engine

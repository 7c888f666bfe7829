// The converter's and the detection's byte searches: which bytes they stop
// at (constexpr, so that the pattern table can derive its positions from
// them), and the searches themselves over whole buffers, in vector kernels
// chosen at run time from what the CPU offers (scalar, SSE2, AVX2).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace engine {

// Returns true when the converter's search stops at a byte `here`, given
// the bytes from three before it to two after it: the first of two
// backslashes between quotes three bytes after an "f" (in `f("\\")`) or
// between an "n" and a "t" (in `skeleton\\target`), or the "k" of "okie".
// Ordinary scripts' `split("\\")` and `("\\n")` do not stop it.
constexpr bool IsConverterStop(char threeBefore, char before, char here, char next, char twoAfter) {
  return (here == '\\' && next == '\\' &&
          ((threeBefore == 'f' && before == '"' && twoAfter == '"') || (before == 'n' && twoAfter == 't'))) ||
         (here == 'k' && before == 'o' && next == 'i');
}

// Returns true when the detection search stops at `here`, given the bytes
// three before it, just before it and two after it: a backslash between
// quotes one byte apart, three bytes after an "f" (the first backslash of
// `f("\\")`). The "f" passes over the `split("\\")` and `("\\n")` of
// ordinary scripts, which a test of the quotes and backslashes alone stops at.
constexpr bool IsDetectionStop(char threeBefore, char before, char here, char twoAfter) {
  return threeBefore == 'f' && before == '"' && here == '\\' && twoAfter == '"';
}

// Returns the first position of `text` at which the converter's search
// stops with all its neighbours inside `text`, or npos.
constexpr std::size_t FirstConverterStop(std::string_view text) {
  for (std::size_t i = 3; i + 2 < text.size(); ++i) {
    if (IsConverterStop(text[i - 3], text[i - 1], text[i], text[i + 1], text[i + 2])) return i;
  }
  return std::string_view::npos;
}

// The same for the detection search.
constexpr std::size_t FirstDetectionStop(std::string_view text) {
  for (std::size_t i = 3; i + 2 < text.size(); ++i) {
    if (IsDetectionStop(text[i - 3], text[i - 1], text[i], text[i + 2])) return i;
  }
  return std::string_view::npos;
}

// The searches work on blocks of this many bytes.
inline constexpr std::size_t kSearchBlock = 64;

// Fills one pair of masks per block of kSearchBlock bytes from `data`: bit j
// of lines[b] is set when data[64 b + j] is an LF, bit j of stops[b] when
// the converter's search stops there. Reads data[-3] to data[64 blocks + 1].
void ConverterMasks(const char* data, std::size_t blocks, std::uint64_t* lines, std::uint64_t* stops);

// Returns the first position i in [from, end) at which the detection search
// stops, or `end`. Reads data[0, size); bytes outside read as NUL.
std::size_t FindDetectionStop(const char* data, std::size_t from, std::size_t end, std::size_t size);

enum class SearchKernel { Scalar, Sse2, Avx2 };

// Makes every search use `kernel` from now on. Returns false, changing
// nothing, when this CPU cannot run it. (The widest that the CPU offers is
// taken at start; tests use this to check each.)
bool UseSearchKernel(SearchKernel kernel);

// Returns the kernel in use.
SearchKernel ActiveSearchKernel();

}  // namespace engine

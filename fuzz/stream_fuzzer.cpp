// Differential fuzzing of the streaming converter and the detection scanner
// against the whole-buffer reference: the fuzzer picks the text, the code
// page, the search kernel and the size of every chunk.
//
// Input layout (FuzzedDataProvider): from the end, the double-byte switch,
// the kernel (scalar, SSE2, AVX2; the widest this CPU runs when it cannot run
// the one picked), a count of chunks and each chunk's size and reserved room
// (used in turn until the text is consumed), the write unit, and the chunk
// from which on the converter takes two sets of buffers in turn (past the
// last: never); the rest, from the front, is the text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/byte_search.h"
#include "engine/stream_converter.h"
#include "tests/support/reference_conversion.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& text, std::size_t at) {
  std::fprintf(stderr, "stream_fuzzer: %s (text of %zu bytes, at byte %zu)\n", what, text.size(), at);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider provider(data, size);
  const platform::CodePage codePage =
      provider.ConsumeBool() ? platform::CodePage::ShiftJis() : platform::CodePage::SingleByte();
  static const engine::SearchKernel widest = engine::ActiveSearchKernel();
  const engine::SearchKernel kernels[] = {engine::SearchKernel::Scalar, engine::SearchKernel::Sse2,
                                          engine::SearchKernel::Avx2};
  if (!engine::UseSearchKernel(kernels[provider.ConsumeIntegralInRange<int>(0, 2)])) {
    engine::UseSearchKernel(widest);
  }
  // Each chunk: its size, and the room reserved beyond it (0: fed by copy).
  struct Chunk {
    std::size_t size;
    std::size_t slack;
  };
  std::vector<Chunk> chunks(provider.ConsumeIntegralInRange<std::size_t>(1, 16));
  for (Chunk& chunk : chunks) {
    chunk.size = provider.ConsumeIntegralInRange<std::size_t>(1, 300);
    chunk.slack = provider.ConsumeIntegralInRange<std::size_t>(0, 3) * 100;
  }
  const std::size_t writeUnit = provider.ConsumeBool() ? engine::StreamConverter::kWriteUnit
                                                       : provider.ConsumeIntegralInRange<std::size_t>(1, 64);
  const std::size_t alternateAt = provider.ConsumeIntegralInRange<std::size_t>(0, 16);
  const std::string text = provider.ConsumeRemainingBytesAsString();

  const std::string expected = nbrtest::ReferenceConvert(text, codePage);
  engine::StreamConverter converter(codePage, writeUnit);
  engine::DetectionScanner scanner;
  std::string out;
  std::size_t fed = 0;
  for (std::size_t i = 0; fed < text.size(); ++i) {
    if (i == alternateAt) converter.Alternate(300 + 300);  // the largest chunk and room
    const Chunk& pick = chunks[i % chunks.size()];
    const std::size_t chunk = pick.size < text.size() - fed ? pick.size : text.size() - fed;
    if (pick.slack == 0) {
      converter.Feed(text.data() + fed, chunk, out);
    } else {  // a short read into reserved room, as the file conversion does
      std::memcpy(converter.Reserve(chunk + pick.slack), text.data() + fed, chunk);
      out.append(converter.Commit(chunk));
    }
    const bool found = scanner.Feed(text.data() + fed, chunk);
    fed += chunk;

    // The scanner answers for exactly what it has been fed.
    if (found != nbrtest::ReferenceNeedsUpdate(text.substr(0, fed))) Fail("detection differs", text, fed);
    // What is given out is final, and only a short tail is held back.
    if (expected.compare(0, out.size(), out) != 0) Fail("output is no prefix of the reference", text, fed);
    if (out.size() + writeUnit - 1 < nbrtest::ReferenceLeastOutput(fed)) Fail("converter holds back too much", text, fed);
    if (out.size() % writeUnit != 0) Fail("output given out in no whole write units", text, fed);
  }
  converter.Finish(out);
  if (out != expected) Fail("conversion differs from the reference", text, text.size());
  return 0;
}

/*
 * Feeds a file chunk by chunk to one scanner until a pattern turns up.
 */
#include "engine/file_detection.h"

#include "engine/scratch_buffer.h"
#include "engine/stream_converter.h"
#include "platform/file_reads.h"

namespace engine {

bool FileHoldsDetectionPattern(platform::InputFile& in, const std::string& path) {
  DetectionScanner scanner;
  char* chunk = ScratchBuffer();
  // A hit makes the callback return false, which ends the reading early.
  return !platform::ReadToEnd(in, path, kChunkSize, [&] { return chunk; },
                              [&](std::size_t got) { return !scanner.Feed(chunk, got); });
}

}  // namespace engine

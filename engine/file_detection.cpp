#include "engine/file_detection.h"

#include "engine/scratch_buffer.h"
#include "engine/stream_converter.h"
#include "platform/file_stream.h"
#include "platform/io_error.h"

namespace engine {

using platform::IoOperation;
using platform::ThrowIfFailed;

bool FileHoldsDetectionPattern(platform::InputFile& in, const std::string& path) {
  DetectionScanner scanner;
  char* chunk = ScratchBuffer();
  for (;;) {
    std::size_t got = 0;
    ThrowIfFailed(in.Read(chunk, kChunkSize, got), IoOperation::Read, path);
    if (got == 0) return false;
    if (scanner.Feed(chunk, got)) return true;
  }
}

}  // namespace engine

#include "engine/file_detection.h"

#include "engine/scratch_buffer.h"
#include "engine/stream_converter.h"
#include "platform/file_stream.h"
#include "platform/io_error.h"
#include "platform/mapped_file.h"

namespace engine {
namespace {

using platform::IoOperation;
using platform::ThrowIfFailed;

// Scans the views in turn; returns false when one cannot be mapped, leaving
// `found` unset (the caller then reads the file from its start).
bool ScanMapped(const platform::FileMapping& mapping, std::size_t viewSize, bool& found) {
  DetectionScanner scanner;
  platform::MappedView view;
  for (std::uint64_t offset = 0; offset < mapping.size(); offset += viewSize) {
    const std::uint64_t left = mapping.size() - offset;
    const std::size_t length = left < viewSize ? static_cast<std::size_t>(left) : viewSize;
    if (!mapping.Map(offset, length, view).ok()) return false;
    if (scanner.Feed(view.data(), view.size())) {
      found = true;
      return true;
    }
  }
  found = false;
  return true;
}

}  // namespace

bool FileHoldsDetectionPattern(const std::string& path, FileReading reading, std::size_t viewSize) {
  platform::InputFile in;
  ThrowIfFailed(in.Open(path), IoOperation::Open, path);
  return FileHoldsDetectionPattern(in, path, reading, viewSize);
}

bool FileHoldsDetectionPattern(platform::InputFile& in, const std::string& path, FileReading reading,
                               std::size_t viewSize) {
  platform::FileMapping mapping;
  bool found = false;
  if (reading == FileReading::Mapped && mapping.Open(in) && ScanMapped(mapping, viewSize, found)) return found;

  // Nothing has been read from `in` yet.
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

// The detection scan of a whole file, as NeedsUpdate does it: reads of
// kChunkSize bytes, each scanned as it comes. (Scanning mapped views of a
// 256 MiB file in the page cache took 0.13 s of user time, against 0.01 s
// for the scan of reads plus 0.045 s for the system's copy: a mapped view's
// 4 KiB pages cost the scan far more than the system's copy.)
#pragma once

#include <string>

#include "platform/file_stream.h"

namespace engine {

// Returns true when the file `in`, just opened from `path` (which the I/O
// error names), holds a detection pattern (patterns::kDetected) anywhere (a
// plain byte search), reading no further than the chunk of the first hit.
// Throws platform::IoError when the file cannot be read.
bool FileHoldsDetectionPattern(platform::InputFile& in, const std::string& path);

}  // namespace engine

// The detection scan of a whole file, as NeedsUpdate does it: through mapped
// views of the file where it can be mapped, else by reads.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_stream.h"

namespace engine {

enum class FileReading { Mapped, Read };

// The size of the mapped views (a multiple of platform::kViewAlignment).
inline constexpr std::size_t kDetectionViewSize = std::size_t(32) << 20;

// How NeedsUpdate reads. Measured on this project's machines (a 256 MiB
// file in the page cache): scanning mapped views took 0.13 s of user time,
// reads of 256 KiB with a scan of each chunk 0.01 s user plus 0.045 s for the
// system's copy. A mapped view's 4 KiB pages cost the scan far more than the
// system's copy from its own large-page mapping of memory; so detection
// reads, and `make bench` times both forms.
inline constexpr FileReading kDetectionReading = FileReading::Read;

// Returns true when the file `path` holds `indexOf("\\")` or
// `lastIndexOf("\\")` anywhere (a plain byte search), reading no further
// than the view or chunk of the first hit. `Mapped` reads through views of
// `viewSize` bytes (a multiple of platform::kViewAlignment), and reads the file instead where it cannot be mapped
// (empty, a pipe or device, a system that refuses); `Read` always reads.
// Throws platform::IoError when the file cannot be opened or read.
bool FileHoldsDetectionPattern(const std::string& path, FileReading reading = FileReading::Mapped,
                               std::size_t viewSize = kDetectionViewSize);

// The same for `in`, just opened from `path` (which the I/O error names).
bool FileHoldsDetectionPattern(platform::InputFile& in, const std::string& path, FileReading reading,
                               std::size_t viewSize = kDetectionViewSize);

}  // namespace engine

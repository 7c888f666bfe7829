// The two steps with which the engine, the installer and the bench read a
// file: the open that tells "no plain file" from an I/O error, and the
// chunked read to the end.
#pragma once

#include <cstddef>
#include <string>

#include "platform/file_stream.h"
#include "platform/io_error.h"

namespace platform {

// Opens `path` into `in`. Returns false, having opened nothing, when `path`
// is no plain file (FileError::NotPlainFile: a folder, a link, a device);
// throws IoError (IoOperation::Open, naming `path`) on any other failure.
bool OpenPlainFile(InputFile& in, const std::string& path);

// Reads up to `size` bytes of `in` into `buffer` and returns how many: 0 at
// the end of the file, and only there. Throws IoError (IoOperation::Read,
// naming `path`) when the read fails.
std::size_t ReadSome(InputFile& in, const std::string& path, void* buffer, std::size_t size);

// Reads `in` (opened from `path`, which the I/O error names) to its end in
// reads of up to `size` bytes: each into `room()`, and each read's count,
// never 0, handed to `take(got)`, which returns false to stop reading.
// Returns true when the end was reached, false when `take` stopped it.
// Throws IoError when a read fails.
template <class Room, class Take>
bool ReadToEnd(InputFile& in, const std::string& path, std::size_t size, Room room, Take take) {
  for (;;) {
    const std::size_t got = ReadSome(in, path, room(), size);
    if (got == 0) return true;
    if (!take(got)) return false;
  }
}

}  // namespace platform

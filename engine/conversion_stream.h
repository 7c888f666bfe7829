// The read loop of a file's conversion: the file read in chunks, each
// converted and handed on in order; a long file's chunks read on a second
// thread, each while the one before is converted.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/stream_converter.h"
#include "platform/file_stream.h"

namespace engine {

// A file longer than this many chunks (of kChunkSize) has its further
// chunks read on a second thread. Below it a thread's start would cost
// more than it saves; and a course's files are far below it, so that an
// update keeps to one thread.
inline constexpr std::size_t kChunksOnOneThread = 8;

// Reads `in` (opened from `path`, which a read error names) to its end
// through `converter`, then Finish, handing each piece of output in order to
// `write` (once for each chunk read, and once for the rest). Every
// conversion and every call of `write` is made on the calling thread, and
// so are the reads up to kChunksOnOneThread chunks; after them each chunk
// is read on a second thread while the one before is converted and
// written (all on this thread where the system starts no other). Throws
// what a read or `write` throws, once the second thread has stopped.
void ConvertStream(platform::InputFile& in, const std::string& path, StreamConverter& converter,
                   const std::function<void(std::string_view)>& write);

}  // namespace engine

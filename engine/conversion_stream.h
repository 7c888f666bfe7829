// The read loop of a file's conversion: the file read in chunks, each
// converted and handed on in order; a long file's chunks read and written
// on two more threads while the next is converted.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/run_sink.h"
#include "engine/stream_converter.h"
#include "platform/file_stream.h"

namespace engine {

// A file longer than this many chunks (of kChunkSize) has its further
// chunks read and written on two more threads. Below it the threads' start
// would cost more than they save; and a course's files are far below it,
// so that an update keeps to one thread.
inline constexpr std::size_t kChunksOnOneThread = 8;

// Reads `in` (opened from `path`, which a read error names) to its end
// through `converter`, then Finish, handing each piece of output in order to
// `write` (once for each chunk read, and once for the rest), and beats
// `heartbeat` (when given) on the calling thread after each call of `write`
// has returned, before the next is made. The conversion, and the reads and
// writes up to kChunksOnOneThread chunks and the last write, are made on
// the calling thread. After those chunks each chunk is read on a second
// thread and written on a third while the one between is converted (a
// thread that the system does not start is this one): `write` must then
// touch nothing but its file and what the caller reads once this returns. Throws what a read or `write` throws, once the
// other threads have stopped.
void ConvertStream(platform::InputFile& in, const std::string& path, StreamConverter& converter,
                   const std::function<void(std::string_view)>& write, Heartbeat* heartbeat = nullptr);

}  // namespace engine

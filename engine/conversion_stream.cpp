#include "engine/conversion_stream.h"

#include <memory>
#include <system_error>

#include "engine/scratch_buffer.h"
#include "engine/second_thread.h"
#include "platform/file_reads.h"

namespace engine {
namespace {

// Returns a second thread, or null where the system starts none.
std::unique_ptr<SecondThread> StartSecondThread() {
  try {
    return std::make_unique<SecondThread>();
  } catch (const std::system_error&) {
    return nullptr;
  }
}

// Converts the rest of the file: each chunk is read on a second thread
// while the one before is converted and written on this one (the read
// copies the system's cache into one buffer while the conversion works in
// the other and in the processor's cache of this thread).
void ConvertReadingAhead(platform::InputFile& in, const std::string& path, StreamConverter& converter,
                         const std::function<void(std::string_view)>& write) {
  converter.Alternate(kChunkSize);
  std::size_t got = platform::ReadSome(in, path, converter.Reserve(kChunkSize), kChunkSize);
  if (got == 0) return;  // no longer after all: no thread for it
  std::size_t next = 0;  // set by the reader's job (declared before the
                         // reader: a throw ends the reader, which waits for
                         // its job, first)
  const std::unique_ptr<SecondThread> reader = StartSecondThread();
  while (got != 0) {
    char* const room = converter.Reserve(kChunkSize);
    if (reader == nullptr) {
      write(converter.Commit(got));
      got = platform::ReadSome(in, path, room, kChunkSize);
      continue;
    }
    reader->Start([&in, &path, &next, room] { next = platform::ReadSome(in, path, room, kChunkSize); });
    write(converter.Commit(got));
    reader->Wait();
    got = next;
  }
}

}  // namespace

void ConvertStream(platform::InputFile& in, const std::string& path, StreamConverter& converter,
                   const std::function<void(std::string_view)>& write) {
  for (std::size_t chunks = 0;; ++chunks) {
    if (chunks == kChunksOnOneThread) {
      ConvertReadingAhead(in, path, converter, write);
      break;
    }
    const std::size_t got = platform::ReadSome(in, path, converter.Reserve(kChunkSize), kChunkSize);
    if (got == 0) break;
    write(converter.Commit(got));
  }
  write(converter.Finish());
}

}  // namespace engine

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

// Runs `job` on `thread`, or here when there is none. (The thread's job
// started last must have been waited for.)
template <class Job>
void RunOn(SecondThread* thread, Job job) {
  if (thread == nullptr) {
    job();
  } else {
    thread->Start(job);
  }
}

void AwaitJob(SecondThread* thread) {
  if (thread != nullptr) thread->Wait();
}

// Waits for the write started last, then beats: after each chunk written
// and before the next is, as on one thread.
void AwaitWrite(SecondThread* writer, Heartbeat* heartbeat) {
  AwaitJob(writer);
  if (heartbeat != nullptr) heartbeat->Beat();
}

// Converts the rest of the file in three stages at once: chunk k+1 is read
// on one thread and chunk k-1's output written on another while chunk k is
// converted on this one. The system's copy into a chunk, the pass over it
// and the system's copy out of its output each take about as long, and a
// chunk crosses between processors' caches once before the pass and its
// output once after it.
void ConvertInThreeStages(platform::InputFile& in, const std::string& path, StreamConverter& converter,
                          const std::function<void(std::string_view)>& write, Heartbeat* heartbeat) {
  converter.Alternate(kChunkSize);
  std::size_t got = platform::ReadSome(in, path, converter.Reserve(kChunkSize), kChunkSize);
  if (got == 0) return;  // no longer after all: no threads for it
  // Set by the reader's job. (Declared before the threads: a throw ends
  // each thread, which waits for its job, first.)
  std::size_t next = 0;
  const std::unique_ptr<SecondThread> reader = StartSecondThread();
  const std::unique_ptr<SecondThread> writer = StartSecondThread();
  bool writing = false;  // the writer's job was started and not waited for
  while (got != 0) {
    char* const room = converter.Reserve(kChunkSize);
    RunOn(reader.get(), [&in, &path, &next, room] { next = platform::ReadSome(in, path, room, kChunkSize); });
    // Valid through the next Commit: the writer's job ends before the one
    // after.
    const std::string_view converted = converter.Commit(got);
    if (writing) AwaitWrite(writer.get(), heartbeat);
    RunOn(writer.get(), [&write, converted] { write(converted); });
    writing = true;
    AwaitJob(reader.get());
    got = next;
  }
  if (writing) AwaitWrite(writer.get(), heartbeat);
}

}  // namespace

void ConvertStream(platform::InputFile& in, const std::string& path, StreamConverter& converter,
                   const std::function<void(std::string_view)>& write, Heartbeat* heartbeat) {
  for (std::size_t chunks = 0;; ++chunks) {
    if (chunks == kChunksOnOneThread) {
      ConvertInThreeStages(in, path, converter, write, heartbeat);
      break;
    }
    const std::size_t got = platform::ReadSome(in, path, converter.Reserve(kChunkSize), kChunkSize);
    if (got == 0) break;
    write(converter.Commit(got));
    if (heartbeat != nullptr) heartbeat->Beat();
  }
  write(converter.Finish());
  if (heartbeat != nullptr) heartbeat->Beat();
}

}  // namespace engine

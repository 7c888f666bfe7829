// FlushTogether above both backends: the grouping by volume, the flushes
// of the volumes through the table of file operations, and the fallback to a flush per file.
#include "platform/flush_together.h"

#include "platform/file_table.h"

namespace platform {

FlushOutcome FlushTogether(const std::vector<OutputFile*>& files, const std::vector<std::string>& paths,
                           Heartbeat* heartbeat) {
  std::vector<std::string> volumeOf(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    volumeOf[i] = FileTable::Call(FileCall::VolumeOf).VolumeOf(files[i]->handle(), paths[i]);
  }
  std::vector<bool> durable(files.size(), false);
  std::vector<bool> tried(files.size(), false);  // the file's volume was flushed, or failed to be
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (tried[i] || volumeOf[i].empty()) continue;
    for (std::size_t j = i; j < files.size(); ++j) tried[j] = tried[j] || volumeOf[j] == volumeOf[i];
    const OsStatus flushed = FileTable::Perform(
        FileEvent::OnName(FileOperation::FlushVolume, volumeOf[i]),
        [&](FileEvent&, const Backend& os) { return os.FlushVolume(volumeOf[i], files[i]->handle()); });
    if (heartbeat != nullptr) heartbeat->Beat();
    if (!flushed.ok()) continue;  // its files are flushed one by one below
    for (std::size_t j = i; j < files.size(); ++j) {
      if (volumeOf[j] == volumeOf[i]) durable[j] = true;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (durable[i]) continue;
    const OsStatus flushed = files[i]->Flush();
    if (heartbeat != nullptr) heartbeat->Beat();
    if (!flushed.ok()) return {i, flushed};
  }
  return {files.size(), OsStatus()};
}

}  // namespace platform

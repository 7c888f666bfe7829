#include "engine/conversion_batch.h"

#include "engine/conversion_compare.h"

#include "platform/flush_together.h"
#include "platform/io_error.h"

namespace engine {

BatchLimits DefaultBatchLimits() { return {platform::HandlesToHold(), std::uint64_t(8) << 20}; }

ConversionBatch::ConversionBatch(bool keepBackup, const platform::CodePage& codePage, std::int32_t& convertedCount,
                                 ProgressSink& log, Heartbeat* heartbeat, BatchLimits limits)
    : keepBackup_(keepBackup),
      codePage_(codePage),
      convertedCount_(convertedCount),
      log_(log),
      heartbeat_(heartbeat),
      limits_(limits) {}

ConversionBatch::~ConversionBatch() = default;

void ConversionBatch::Treat(const std::string& folder, const std::string& path, int depth, bool spelled,
                            bool collides) {
  // A name that the code page cannot spell reaches no file: the file
  // cannot be treated, and is logged as failed under the listing's name.
  if (!spelled) {
    Fail(folder, path, depth);
    return;
  }
  auto conversion = std::make_unique<Conversion>();
  bool converted = false;
  try {
    if (heartbeat_ != nullptr) heartbeat_->Beat();
    if (!NeedsUpdate(path)) return;
    // A file whose names collide is not written, unless it is in its
    // final form already, which needs nothing.
    if (collides && ConversionMatches(path, path, codePage_)) return;
    converted = !collides && conversion->Write(path, keepBackup_, codePage_, heartbeat_);
  } catch (const platform::IoError&) {
    // Not handled here: the run ends on it, but only once the files before
    // this one are where the file-by-file update would have left them.
    conversion.reset();
    Complete();
    throw;
  }
  if (converted && !conversion->changes()) return;  // in its final form already
  if (converted) {
    ++files_;
    bytes_ += conversion->size();
    Add(folder, {depth, path, std::move(conversion)});
  } else {
    Add(folder, {depth, path, nullptr});
  }
  if (Full()) Complete();
}

bool ConversionBatch::Full() const {
  return files_ + pins_.size() >= limits_.handles || bytes_ >= limits_.bytes;
}

void ConversionBatch::Add(const std::string& folder, Entry entry) {
  if (entry.conversion != nullptr) lastConverted_ = folder;
  entries_.push_back(std::move(entry));
}

void ConversionBatch::Fail(const std::string& folder, const std::string& path, int depth) {
  Add(folder, {depth, path, nullptr});
}

void ConversionBatch::Leave(const std::string& folder, std::unique_ptr<platform::PinnedFolder>& pinned) {
  // The walk goes depth first: when the last conversion is not in `folder`
  // or below it, no conversion of the batch is.
  const bool below = lastConverted_.size() > folder.size() && lastConverted_.compare(0, folder.size(), folder) == 0 &&
                     lastConverted_[folder.size()] == '\\';
  if (lastConverted_ != folder && !below) return;
  pins_.push_back(std::move(pinned));
  if (Full()) Complete();
}

void ConversionBatch::Complete() {
  // Taken out first: whatever this throws, the batch is empty after it,
  // and the files not completed are put back by their owners, before the
  // pins of their folders are released.
  std::vector<std::unique_ptr<platform::PinnedFolder>> pins = std::move(pins_);
  pins_.clear();
  std::vector<Entry> entries = std::move(entries_);
  entries_.clear();
  lastConverted_.clear();
  files_ = 0;
  bytes_ = 0;
  std::vector<platform::OutputFile*> files;
  std::vector<std::string> paths;
  for (Entry& entry : entries) {
    if (entry.conversion == nullptr) continue;
    files.push_back(&entry.conversion->file());
    paths.push_back(entry.conversion->temporaryPath());
  }
  const platform::FlushOutcome flushed = platform::FlushTogether(files, paths, heartbeat_);
  std::size_t flushedFiles = 0;
  for (Entry& entry : entries) {
    bool converted = false;
    if (entry.conversion != nullptr) {
      if (flushedFiles++ == flushed.durable) {
        platform::ThrowIfFailed(flushed.status, platform::IoOperation::Flush, entry.path,
                                entry.conversion->temporaryPath());
      }
      converted = entry.conversion->Commit();
      entry.conversion.reset();
      if (heartbeat_ != nullptr) heartbeat_->Beat();
    }
    if (converted) {
      ++convertedCount_;
      log_.FileLogged(
          {.depth = entry.depth, .path = entry.path, .outcome = Outcome::Converted, .ordinal = convertedCount_});
    } else {
      log_.FileLogged({.depth = entry.depth, .path = entry.path, .outcome = Outcome::Failed, .ordinal = 0});
    }
  }
}

}  // namespace engine

// What an update run asks of the front end that starts it, beside the
// progress log: the per-file routines, and a beat between steps of long
// work. The window implements both; the engine knows neither windows nor
// messages.
#pragma once

#include <string>

#include "platform/heartbeat.h"

namespace engine {

class Conversion;

// The routines that the walk calls for each course file. The window makes
// them its own, so that it reads the backup switch for every file.
class FileRoutines {
 public:
  virtual ~FileRoutines() = default;
  // See engine::NeedsUpdate.
  virtual bool NeedsUpdate(const std::string& path) = 0;
  // Converts `path` into `into`'s temporary: see engine::Conversion::Write;
  // the backup switch and code page are the implementer's.
  virtual bool ConvertFile(const std::string& path, Conversion& into) = 0;
};

// Called between steps of work that can take long (between the chunks of a
// file being converted, and while a held file is waited for), so that the
// front end can keep its window answering.
using platform::Heartbeat;

}  // namespace engine

// What an update run asks of the front end that starts it, beside the
// progress log (engine/progress_log.h): a beat between steps of long work.
// The window implements it; the engine knows neither windows nor messages.
#pragma once

#include "platform/heartbeat.h"

namespace engine {

// Called between steps of work that can take long (before each course
// file, between the chunks of a file being converted, during a batch's
// flush and renames, and while a held file is waited for), so that the
// front end can keep its window answering.
using platform::Heartbeat;

}  // namespace engine

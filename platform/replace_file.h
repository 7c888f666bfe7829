// Replacing a file whole by another one beside it.
#pragma once

#include <string>

#include "platform/os_status.h"

namespace platform {

// Moves the file `replacement` onto the name `target` in one step, replacing
// the file that bears it (or taking the name when it is free); the result
// bears the replaced file's attributes (read-only aside). Fails, changing
// nothing, when `target` is read-only or a folder, or when another program
// holds it open without sharing it for deletion (Windows) for longer than
// the retries of a momentary hold wait (platform/retry.h).
OsStatus MoveReplacing(const std::string& replacement, const std::string& target);

}  // namespace platform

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

// Returns the failure with which MoveReplacing onto `target` would be
// refused now, asking what it asks and changing nothing: the refusal rule
// (platform/refusal.h) on `target`'s attributes (read-only, a folder), then
// the open that the rename needs (backend OpenForDeletion: another
// program's hold without delete sharing), retried as a momentary hold is.
// Success where nothing bears `target`. Told to the file seam as an Open.
OsStatus ReplacementRefusal(const std::string& target);

// The open of ReplacementRefusal on its own: why the deletion of `path`,
// or a rename onto it, would meet another program's hold now. Success
// where nothing bears the name.
OsStatus HoldRefusal(const std::string& path);

}  // namespace platform

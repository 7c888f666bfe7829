// The text of the error box for an exception that ended an event handler.
#pragma once

#include <exception>
#include <string>

namespace ui {

// Returns the error box's text for `error`. For platform::IoError: what
// could not be done, the file (its path decoded with the ANSI code page),
// on the next line the temporary written for it when the failure was on
// that, the system's own message for the code, and the code. For anything else:
// its what(), read as UTF-8.
std::wstring DescribeError(const std::exception& error);

}  // namespace ui

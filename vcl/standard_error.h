// The program's standard error, where whoever started it gave it one (a
// deployment tool that captures it, "2>file" in a batch file): a window
// program has none otherwise.
#pragma once

#include <string>

namespace vcl {

// Writes `text` and CR LF to standard error: to a console as wide text, to
// a file or a pipe in UTF-8. Does nothing where there is no standard error
// or the write fails.
void WriteStandardError(const std::wstring& text);

}  // namespace vcl

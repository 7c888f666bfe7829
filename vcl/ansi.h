// Conversion of Unicode text (what the dialogs and captions hold) into the
// ANSI bytes that the engine's paths are.
#pragma once

#include <string>

namespace vcl {

// Encodes `text` with the system's ANSI code page. A character that the code
// page lacks becomes "?", so such a path names no existing file.
std::string WideToAnsi(const std::wstring& text);

}  // namespace vcl

// Conversion of ANSI bytes (paths) into Unicode text for display.
#pragma once

#include <string>

namespace platform {

// Decodes `ansi` with the system's ANSI code page. A byte that does not
// decode becomes U+FFFD.
std::wstring AnsiToWide(const std::string& ansi);

// Returns `text` in UTF-8. wchar_t is UTF-16 (Windows, surrogate pairs
// joined) or UTF-32; an unpaired surrogate becomes U+FFFD.
std::string WideToUtf8(const std::wstring& text);

// Encodes UTF-8 `utf8` as wide text.
std::wstring Utf8ToWide(const std::string& utf8);

}  // namespace platform

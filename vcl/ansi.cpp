/*
 * Turns Unicode text into ANSI bytes in two calls, the first to measure and the second to fill.
 */
#include "vcl/ansi.h"

#include "platform/win32/windows_api.h"

namespace vcl {

std::string WideToAnsi(const std::wstring& text) {
  // WideCharToMultiByte treats a length of 0 as an error.
  if (text.empty()) return std::string();
  const int length = static_cast<int>(text.size());
  // No best-fit mapping: a look-alike character would name another file.
  const int size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, nullptr, 0,
                                       nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size), '\0');
  // The flags must match the measuring call's, or the size could differ.
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text.data(), length, out.data(), size, nullptr,
                      nullptr);
  return out;
}

}  // namespace vcl

#include "vcl/control.h"

#include <stdexcept>

#include "vcl/form.h"
#include "vcl/scaling.h"

namespace vcl {

TControl::TControl(TForm& owner, const WindowSettings& settings) : tabOrder_(settings.tabOrder) {
  // Clipped by the siblings above it, so that where two controls overlap
  // the one above shows whole, whatever order they paint in.
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | settings.style;
  if (settings.tabOrder != kNoTabStop) style |= WS_TABSTOP;
  const Bounds bounds = Scaled(settings.bounds);
  window_ = CreateWindowExW(settings.extendedStyle, settings.className, settings.caption, style, bounds.left,
                            bounds.top, bounds.width, bounds.height, owner.Handle(),
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) {
    throw std::runtime_error("cannot create a control window (error " + std::to_string(GetLastError()) +
                             ")");
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HFONT font = owner.Font();
  if (settings.font != nullptr) {
    ownFont_ = CreateFontFrom(*settings.font);
    if (ownFont_.valid()) font = ownFont_.get();
  }
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  owner.AddControl(*this);
}

bool TControl::Enabled() const { return IsWindowEnabled(window_) != FALSE; }

void TControl::SetEnabled(bool enabled) { EnableWindow(window_, enabled ? TRUE : FALSE); }

std::wstring TControl::Caption() const {
  const int length = GetWindowTextLengthW(window_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void TControl::SetCaption(const std::wstring& caption) { SetWindowTextW(window_, caption.c_str()); }

void TControl::Notify(WORD) noexcept {}

HBRUSH TControl::BackgroundFor(HDC) noexcept { return nullptr; }

}  // namespace vcl

#include "vcl/control.h"

#include <stdexcept>

#include "vcl/form.h"

namespace vcl {

TControl::TControl(TForm& owner, const WindowSpec& spec) : tabOrder_(spec.tabOrder) {
  DWORD style = WS_CHILD | WS_VISIBLE | spec.style;
  if (spec.tabOrder != kNoTabStop) style |= WS_TABSTOP;
  window_ = CreateWindowExW(spec.extendedStyle, spec.className, spec.caption, style, spec.bounds.left,
                            spec.bounds.top, spec.bounds.width, spec.bounds.height, owner.Handle(),
                            nullptr, GetModuleHandleW(nullptr), nullptr);
  if (window_ == nullptr) {
    throw std::runtime_error("cannot create a control window (error " + std::to_string(GetLastError()) +
                             ")");
  }
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HFONT font = owner.Font();
  if (spec.font != nullptr) {
    ownFont_ = CreateFontFrom(*spec.font);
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

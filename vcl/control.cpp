/*
 * Creates a control's child window from a description in 96 DPI pixels, ties it to its object and
 * registers it with the form. The unscaled bounds and the font description are kept, so that
 * ScaleTo starts from them each time and rounding does not add up over several changes of DPI.
 * Derived classes react through Notify and BackgroundFor, whose versions here do nothing.
 */
#include "vcl/control.h"

#include <stdexcept>
#include <utility>

#include "vcl/form.h"
#include "vcl/scaling.h"

namespace vcl {

TControl::TControl(TForm& owner, const WindowSettings& settings)
    : fontSettings_(settings.font), bounds_(settings.bounds), tabOrder_(settings.tabOrder) {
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
  // The window now points to this object, which must therefore stay at its address while the
  // window is in use.
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HFONT font = owner.Font();
  if (settings.font != nullptr) {
    ownFont_ = CreateFontFrom(*settings.font);
    // If the control's own font cannot be created, the form's font stays in place.
    if (ownFont_.valid()) font = ownFont_.get();
  }
  SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // Registration comes last, so the form never learns of a control whose window could not be
  // created.
  owner.AddControl(*this);
}

bool TControl::Enabled() const { return IsWindowEnabled(window_) != FALSE; }

void TControl::SetEnabled(bool enabled) { EnableWindow(window_, enabled ? TRUE : FALSE); }

std::wstring TControl::Caption() const {
  // The length leaves out the terminating null and may be larger than the real one: for 5
  // characters the buffer holds 6, and the text is then cut to what was copied, or to nothing on
  // failure.
  const int length = GetWindowTextLengthW(window_);
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(window_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return text;
}

void TControl::SetCaption(const std::wstring& caption) { SetWindowTextW(window_, caption.c_str()); }

void TControl::ScaleTo(int dpi, HFONT formFont) noexcept {
  UniqueFont scaled;
  if (fontSettings_ != nullptr) scaled = CreateFontFrom(*fontSettings_, dpi);
  HFONT font = fontSettings_ == nullptr ? formFont : scaled.get();
  // Without a new font the control keeps its present one, but is still moved and resized below.
  if (font != nullptr) {
    SendMessageW(window_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The font it replaces is no longer in use.
    if (scaled.valid()) ownFont_ = std::move(scaled);
  }
  const Bounds bounds = Scaled(bounds_, dpi);
  SetWindowPos(window_, nullptr, bounds.left, bounds.top, bounds.width, bounds.height,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void TControl::Notify(WORD) noexcept {}

HBRUSH TControl::BackgroundFor(HDC) noexcept { return nullptr; }

}  // namespace vcl

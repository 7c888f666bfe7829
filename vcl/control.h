// The base of every control: one child window of a form, of a standard
// Windows class, whose window text is its caption.
#pragma once

#include <string>

#include "vcl/font.h"
#include "vcl/handles.h"

namespace vcl {

class TForm;

// Position and size in pixels of the form's client area at 96 DPI (see
// vcl/scaling.h).
struct Bounds {
  int left;
  int top;
  int width;
  int height;
};

// Tab order of a control that takes no focus.
inline constexpr int kNoTabStop = -1;

class TControl {
 public:
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;
  virtual ~TControl() = default;

  // The control's window. It belongs to the form's window, which destroys it.
  HWND Handle() const { return window_; }
  // Returns whether the control takes input.
  bool Enabled() const;
  void SetEnabled(bool enabled);
  // Returns the window text.
  std::wstring Caption() const;
  void SetCaption(const std::wstring& caption);
  // The position of the control in the form's tab order, or kNoTabStop.
  int TabOrder() const { return tabOrder_; }

  // Called by the form for a WM_COMMAND notification `code` from this
  // control. Runs on the window procedure: must not throw.
  virtual void Notify(WORD code) noexcept;
  // Called by the form for WM_CTLCOLORSTATIC from this control: returns the
  // background brush, or nullptr for the system's default.
  virtual HBRUSH BackgroundFor(HDC dc) noexcept;
  // Called by the form when it moves to a monitor of another DPI: puts the
  // control at its place and size of the form description at `dpi`, with
  // its own font at `dpi` or else `formFont`.
  void ScaleTo(int dpi, HFONT formFont) noexcept;

 protected:
  struct WindowSettings {
    const wchar_t* className;  // a standard Windows class: L"BUTTON", L"STATIC", L"EDIT"
    DWORD style;               // added to WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS
    DWORD extendedStyle;
    Bounds bounds;
    const wchar_t* caption;
    const FontSettings* font;  // nullptr: the form's font
    int tabOrder;              // kNoTabStop, or the position in the tab order
  };
  // Creates the control's window on `owner`; throws std::runtime_error when
  // the system cannot create it.
  TControl(TForm& owner, const WindowSettings& settings);

 private:
  UniqueFont ownFont_;  // the control's own font, when it does not use the form's
  const FontSettings* fontSettings_;  // not owned: the form description's; nullptr: the form's font
  Bounds bounds_;                     // the form description's, at 96 DPI
  HWND window_ = nullptr;
  int tabOrder_;
};

}  // namespace vcl

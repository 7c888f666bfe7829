// A form: one top-level window with a dialog border, its controls and the
// form's font, which every control uses unless it sets its own.
#pragma once

#include <vector>

#include "vcl/control.h"
#include "vcl/font.h"
#include "vcl/handles.h"

namespace vcl {

struct FormSettings {
  const wchar_t* className;  // the registered window class, e.g. L"TForm1"
  const wchar_t* caption;
  int left;                  // screen position of the window; all pixels at 96 DPI
  int top;
  int clientWidth;           // size of the client area in pixels
  int clientHeight;
  FontSettings font;
};

class TForm {
 public:
  // Registers the window class (once per name) and creates the window,
  // hidden, with a fixed dialog border, no minimise or maximise box and the
  // button-face background, owned by the application window (if any). Throws std::runtime_error when it cannot.
  explicit TForm(const FormSettings& settings);
  TForm(const TForm&) = delete;
  TForm& operator=(const TForm&) = delete;
  virtual ~TForm();

  // Returns true when `window` is the window of a form.
  static bool IsForm(HWND window);

  // The form's window; nullptr once it has been destroyed.
  HWND Handle() const { return window_.get(); }
  // The form's font, owned by the form.
  HFONT Font() const { return font_.get(); }

  // Shows the window and puts the focus on the first control of the tab
  // order.
  void Show();
  // Closes the window (WM_CLOSE); the main form's closing ends the message
  // loop.
  void Close();

  // On Windows 8.1 and later, moved to a monitor of another DPI, the form
  // takes the place and size that the system suggests and scales its font
  // and controls to that DPI (WM_DPICHANGED), as at startup; the program
  // declares itself per-monitor DPI aware. Earlier Windows keep one DPI.

  // Called by each control as it is created: adds it to the form's controls.
  void AddControl(TControl& control);
  // Puts the controls into their window order, top to bottom: those that
  // take the focus in their tab order (which Tab and Shift+Tab follow),
  // then the labels, each one above those created before it. Since every
  // control is clipped by the siblings above it, a control shows whole over
  // a label, and a label over an earlier one, whatever the order of
  // painting. Call once all controls exist.
  void ApplyTabOrder();

 protected:
  // Handles one message of the form's window; the default handles commands
  // and colours of the controls and the window's end.
  virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  // Moves the window to `suggested` (screen pixels, frame included) and
  // scales the form's font and every control to `dpi`.
  void ScaleTo(int dpi, const RECT& suggested);

  UniqueWindow window_;  // released when the system destroys the window
  FontSettings fontSettings_;  // the form description's font, at 96 DPI
  UniqueFont font_;
  std::vector<TControl*> controls_;  // not owned: members of the derived form
  HWND lastFocus_ = nullptr;         // the control that had the focus when the form was deactivated
};

}  // namespace vcl

/*
 * Registers a window class, creates the form's window and routes its messages to the TForm object.
 * WindowProc takes the object's pointer from the creation parameters at WM_NCCREATE, stores it in
 * the window's user data and passes later messages to HandleMessage until WM_NCDESTROY clears it.
 * Commands and colour requests go on to the control whose pointer sits in the child window's user
 * data. While the application reports a run, HandleMessage first filters out commands and attempts
 * to close the form. ScaleTo and ApplyTabOrder work on the controls that AddControl has collected.
 */
#include "vcl/form.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "vcl/application.h"
#include "vcl/scaling.h"

namespace vcl {
namespace {

constexpr DWORD kFormStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExtendedStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;
// WM_DPICHANGED, sent by Windows 8.1 and later: the new DPI in the high
// word of wParam, the suggested window rectangle in lParam.
constexpr UINT kDpiChanged = 0x02E0;

void RegisterFormClass(const wchar_t* className, WNDPROC procedure) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW existing = {};
  existing.cbSize = sizeof existing;
  // A class already registered under this name is kept as it is, so a second form with the same
  // class name reuses it.
  if (GetClassInfoExW(instance, className, &existing)) return;
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  windowClass.lpszClassName = className;
  if (RegisterClassExW(&windowClass) == 0) {
    throw std::runtime_error("cannot register a window class (error " + std::to_string(GetLastError()) +
                             ")");
  }
}

}  // namespace

TForm::TForm(const FormSettings& settings) : fontSettings_(settings.font), font_(CreateFontFrom(settings.font)) {
  RegisterFormClass(settings.className, &TForm::WindowProc);
  RECT frame = {0, 0, Scaled(settings.clientWidth), Scaled(settings.clientHeight)};
  // The frame grows outward from a client area at 0, 0, so left and top turn negative and the
  // differences taken below give the outer size.
  AdjustWindowRectEx(&frame, kFormStyle, FALSE, kFormExtendedStyle);
  HWND window = CreateWindowExW(kFormExtendedStyle, settings.className, settings.caption, kFormStyle,
                                Scaled(settings.left), Scaled(settings.top), frame.right - frame.left,
                                frame.bottom - frame.top, Application.Handle(), nullptr, GetModuleHandleW(nullptr),
                                this);
  // WM_NCCREATE has put the window into window_ already.
  if (window == nullptr) {
    throw std::runtime_error("cannot create the window (error " + std::to_string(GetLastError()) + ")");
  }
}

TForm::~TForm() {
  if (window_.valid()) {
    // With the pointer cleared first, the WM_DESTROY that Reset causes goes to DefWindowProcW and
    // not to HandleMessage, so FormDestroyed is not called for a form already being destructed.
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
    window_.Reset();
  }
}

bool TForm::IsForm(HWND window) {
  // RegisterFormClass gives form classes this one procedure, so its address tells a form from
  // other windows.
  return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) == &TForm::WindowProc;
}

void TForm::Show() {
  ShowWindow(window_.get(), SW_SHOW);
  for (TControl* control : controls_) {
    if (control->TabOrder() == 0 && control->Enabled()) SetFocus(control->Handle());
  }
  UpdateWindow(window_.get());
}

void TForm::Close() {
  if (window_.valid()) SendMessageW(window_.get(), WM_CLOSE, 0, 0);
}

void TForm::AddControl(TControl& control) { controls_.push_back(&control); }

void TForm::ScaleTo(int dpi, const RECT& suggested) {
  UniqueFont font = CreateFontFrom(fontSettings_, dpi);
  if (font.valid()) {
    // The controls switch to the new font while font_ still owns the old one; moving first would
    // delete a font in use. If the font cannot be created, the controls keep their size and font,
    // and only the window changes.
    for (TControl* control : controls_) control->ScaleTo(dpi, font.get());
    font_ = std::move(font);  // the font it replaces is no longer in use
  }
  SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window_.get(), nullptr, TRUE);
}

void TForm::ApplyTabOrder() {
  std::vector<TControl*> order;
  for (TControl* control : controls_) {
    if (control->TabOrder() != kNoTabStop) order.push_back(control);
  }
  std::stable_sort(order.begin(), order.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  // Walking backwards puts later labels above earlier ones: controls with tab orders 2 and 0 and
  // labels A, then B, end up as 0, 2, B, A.
  for (auto label = controls_.rbegin(); label != controls_.rend(); ++label) {
    if ((*label)->TabOrder() == kNoTabStop) order.push_back(*label);
  }
  // Each one goes to the bottom of the window order, so that they end up
  // there in this order; GetNextDlgTabItem follows it.
  for (TControl* control : order) {
    SetWindowPos(control->Handle(), HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

LRESULT TForm::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND window = window_.get();
  if (Application.Running()) {
    // No handler starts and the window stays during a run.
    switch (message) {
      case WM_COMMAND:
      case WM_CLOSE:
        return 0;
      case WM_SYSCOMMAND:
        // The system uses the low four bits of wParam itself, so they are masked off before
        // comparing; minimising and restoring stay possible during a run.
        if ((wParam & 0xFFF0) != SC_MINIMIZE && (wParam & 0xFFF0) != SC_RESTORE) return 0;
        break;
      case WM_QUERYENDSESSION:
        return FALSE;
      case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return TRUE;
      default:
        break;
    }
  }
  switch (message) {
    case WM_COMMAND:
      // lParam is zero for menus and accelerators; otherwise it is the child window, and the high
      // word of wParam is its notification code.
      if (lParam != 0) {
        auto* control = reinterpret_cast<TControl*>(
            GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
        if (control != nullptr) control->Notify(HIWORD(wParam));
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      auto* control =
          reinterpret_cast<TControl*>(GetWindowLongPtrW(reinterpret_cast<HWND>(lParam), GWLP_USERDATA));
      if (control != nullptr) {
        // A null brush means the control asks for no colours of its own, and the default handling
        // applies.
        if (HBRUSH brush = control->BackgroundFor(reinterpret_cast<HDC>(wParam))) {
          return reinterpret_cast<LRESULT>(brush);
        }
      }
      break;
    }
    case WM_NEXTDLGCTL: {
      // A multi-line edit takes Tab and Shift+Tab itself and asks its parent
      // to move the focus with this message, which only the dialog
      // procedure handles: DefWindowProc ignores it.
      HWND next = LOWORD(lParam) != 0 ? reinterpret_cast<HWND>(wParam)
                                      : GetNextDlgTabItem(window, GetFocus(), wParam != 0 ? TRUE : FALSE);
      if (next != nullptr) SetFocus(next);
      return 0;
    }
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) lastFocus_ = focus;
      } else if (lastFocus_ != nullptr && IsWindow(lastFocus_) && IsWindowEnabled(lastFocus_)) {
        // DefWindowProcW would put the focus on the form itself, so it is skipped once the
        // remembered control has the focus.
        SetFocus(lastFocus_);
        return 0;
      }
      break;
    case kDpiChanged:
      ScaleTo(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
      return 0;
    case WM_DESTROY:
      Application.FormDestroyed(*this);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK TForm::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* form = static_cast<TForm*>(create->lpCreateParams);
    // Set before CreateWindowExW returns, so that messages sent during creation already find a
    // valid Handle().
    form->window_.Reset(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    return DefWindowProcW(window, message, wParam, lParam);
  }
  auto* form = reinterpret_cast<TForm*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages ahead of WM_NCCREATE, such as WM_GETMINMAXINFO, and those after the pointer is
  // cleared have no form to go to.
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    // The system is already destroying the window, so ownership is given up without another
    // DestroyWindow.
    form->window_.Release();
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return form->HandleMessage(message, wParam, lParam);
}

}  // namespace vcl

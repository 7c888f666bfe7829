#include "vcl/application.h"

#include <commctrl.h>

#include <stdexcept>

#include "platform/text.h"

namespace vcl {

TApplication Application;

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);
}

int TApplication::Run() {
  if (mainForm_ == nullptr || mainForm_->Handle() == nullptr) return 1;
  mainForm_->Show();
  MSG message;
  int code = 0;
  for (;;) {
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) {
      code = static_cast<int>(message.wParam);
      break;
    }
    if (got == -1) {
      code = 1;
      break;
    }
    Dispatch(message);
  }
  mainForm_ = nullptr;
  forms_.clear();
  return code;
}

void TApplication::ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the message loop, which ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    Dispatch(message);
  }
}

void TApplication::Dispatch(MSG& message) {
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr && TForm::IsForm(root) && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void TApplication::MessageBox(const std::wstring& text, const std::wstring& caption) {
  CurrentDialogs().ShowBox(mainForm_ != nullptr ? mainForm_->Handle() : nullptr, text, caption,
                           BoxKind::Message);
}

void TApplication::ShowException(const std::exception& error) noexcept {
  try {
    const std::wstring text = describer_ ? describer_(error) : platform::Utf8ToWide(error.what());
    CurrentDialogs().ShowBox(mainForm_ != nullptr ? mainForm_->Handle() : nullptr, text, title_,
                             BoxKind::Error);
  } catch (...) {
    // Out of memory while describing the error: nothing more can be shown.
  }
}

void TApplication::RunEvent(const std::function<void()>& handler) noexcept {
  try {
    if (handler) handler();
  } catch (const std::exception& error) {
    ShowException(error);
  } catch (...) {
    ShowException(std::runtime_error("unknown error"));
  }
}

void TApplication::FormDestroyed(const TForm& form) {
  if (&form == mainForm_) PostQuitMessage(0);
}

}  // namespace vcl

#include "vcl/application.h"

#include <commctrl.h>

#include <stdexcept>

#include "platform/text.h"

namespace vcl {

TApplication Application;

namespace {

constexpr wchar_t kWindowClass[] = L"TApplication";
// A caption and a minimise box, so that the taskbar button offers to
// minimise and restore; no size, so that nothing of it shows.
constexpr DWORD kWindowStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;

}  // namespace

void TApplication::Initialize() {
  if (window_.valid()) return;
  INITCOMMONCONTROLSEX controls = {};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES;
  InitCommonControlsEx(&controls);

  HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = &TApplication::WindowProc;
  windowClass.hInstance = instance;
  windowClass.hIcon = LoadIconW(instance, L"MAINICON");
  windowClass.lpszClassName = kWindowClass;
  RegisterClassExW(&windowClass);
  const int left = GetSystemMetrics(SM_CXSCREEN) / 2;
  const int top = GetSystemMetrics(SM_CYSCREEN) / 2;
  window_.Reset(CreateWindowExW(0, kWindowClass, title_.c_str(), kWindowStyle, left, top, 0, 0, nullptr,
                                nullptr, instance, nullptr));
  if (!window_.valid()) {
    throw std::runtime_error("cannot create the application window (error " + std::to_string(GetLastError()) +
                             ")");
  }
}

void TApplication::SetTitle(const std::wstring& title) {
  title_ = title;
  if (window_.valid()) SetWindowTextW(window_.get(), title_.c_str());
}

void TApplication::ShowMainForm() {
  if (window_.valid()) ShowWindow(window_.get(), SW_SHOWNOACTIVATE);
  if (mainForm_ != nullptr) mainForm_->Show();
}

LRESULT CALLBACK TApplication::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Application.HandleMessage(window, message, wParam, lParam);
}

LRESULT TApplication::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND main = mainForm_ != nullptr ? mainForm_->Handle() : nullptr;
  switch (message) {
    case WM_CLOSE:
      if (mainForm_ != nullptr && !running_) mainForm_->Close();
      return 0;
    case WM_QUERYENDSESSION:
      return running_ ? FALSE : TRUE;
    case WM_SIZE:
      // The system hides the windows of a minimised owner on Windows but not
      // under Wine; doing it here serves both.
      if (wParam == SIZE_MINIMIZED) ShowOwnedPopups(window, FALSE);
      if (wParam == SIZE_RESTORED) ShowOwnedPopups(window, TRUE);
      break;
    case WM_SETFOCUS:
      // Activated from its taskbar button: the main form takes over.
      if (main != nullptr && IsWindowVisible(main) && IsWindowEnabled(main)) {
        SetActiveWindow(main);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

int TApplication::Run() {
  if (mainForm_ == nullptr || mainForm_->Handle() == nullptr) return 1;
  ShowMainForm();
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
  window_.Reset();
  return code;
}

void TApplication::ProcessMessages() { HandleWaitingMessages(true); }

namespace {

bool IsInput(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
         (message >= WM_NCMOUSEMOVE && message <= WM_NCXBUTTONDBLCLK);
}

// Vista and later show a reason beside a program that holds off the end
// of a session. XP has none: there, WM_QUERYENDSESSION answered false alone
// holds the end off (as it does everywhere), without a text.
struct ShutdownReasonCalls {
  BOOL(WINAPI* create)(HWND, LPCWSTR);
  BOOL(WINAPI* destroy)(HWND);
};

const ShutdownReasonCalls& ShutdownReason() {
  static const ShutdownReasonCalls calls = {
      platform::SystemFunction<decltype(ShutdownReasonCalls::create)>(L"user32.dll", "ShutdownBlockReasonCreate"),
      platform::SystemFunction<decltype(ShutdownReasonCalls::destroy)>(L"user32.dll",
                                                                       "ShutdownBlockReasonDestroy")};
  return calls;
}

}  // namespace

void TApplication::BeginRun(HWND form, const wchar_t* reason) {
  running_ = true;
  runningForm_ = form;
  answered_ = GetTickCount();
  if (ShutdownReason().create != nullptr) ShutdownReason().create(form, reason);
}

void TApplication::EndRun() {
  // What the user did during the run is not kept for after it.
  MSG message;
  while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE) ||
         PeekMessageW(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE) ||
         PeekMessageW(&message, nullptr, WM_NCMOUSEMOVE, WM_NCXBUTTONDBLCLK, PM_REMOVE)) {
  }
  if (runningForm_ != nullptr && IsWindow(runningForm_) && ShutdownReason().destroy != nullptr) {
    ShutdownReason().destroy(runningForm_);
  }
  runningForm_ = nullptr;
  running_ = false;
}

// The tick count wraps after 49.7 days; the unsigned difference is right
// across the wrap.
bool TApplication::AnswerDue() const { return GetTickCount() - answered_ >= answerInterval_; }

void TApplication::AnswerMessages() {
  HandleWaitingMessages(false);
  answered_ = GetTickCount();
}

void TApplication::HandleWaitingMessages(bool input) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // Left for the message loop, which ends on it.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    if (input || !IsInput(message.message)) Dispatch(message);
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

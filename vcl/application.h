// The application object: the program's title, its forms, the message loop,
// message boxes, and the event boundary, where an exception that no handler
// caught is shown in the standard error box.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/dialogs.h"
#include "vcl/form.h"

// <windows.h> maps MessageBox to MessageBoxW; here it is the application's
// own member.
#ifdef MessageBox
#undef MessageBox
#endif

namespace vcl {

class TApplication {
 public:
  // Prepares the common controls and creates the application window: a
  // top-level window of no size, captioned with the title, that owns every
  // form and carries the program's taskbar button (an owned window has
  // none). Call before any form exists; a second call does nothing. Throws
  // std::runtime_error when the window cannot be created.
  void Initialize();

  // The title of the taskbar button and of the program's error boxes.
  void SetTitle(const std::wstring& title);
  const std::wstring& Title() const { return title_; }
  // The application window, or nullptr before Initialize.
  HWND Handle() const { return window_.get(); }

  // Creates a form of type `Form`, owned by the application; the first one
  // created is the main form. Returns it.
  template <typename Form>
  Form* CreateForm() {
    auto form = std::make_unique<Form>();
    Form* created = form.get();
    if (mainForm_ == nullptr) mainForm_ = created;
    forms_.push_back(std::move(form));
    return created;
  }
  // The main form, or nullptr before CreateForm.
  TForm* MainForm() const { return mainForm_; }

  // Shows the application window (its taskbar button) and the main form.
  void ShowMainForm();
  // Shows the main form and runs the message loop (in every form, Tab and
  // Shift+Tab move the focus) until the main form's window is destroyed. Then destroys the
  // forms. Returns the program's exit code.
  int Run();
  // Handles the messages waiting in the thread's queue as Run does, then
  // returns. A WM_QUIT met is put back for Run.
  void ProcessMessages();

  // A run: from BeginRun to EndRun (see TRunScope) the program takes no
  // input and no handler starts; AnswerMessages keeps the windows painting
  // and answering meanwhile.
  void BeginRun(HWND form, const wchar_t* reason);
  void EndRun();
  // Returns true between BeginRun and EndRun.
  bool Running() const { return running_; }
  // Returns true when the answer interval (kAnswerInterval unless set) has
  // passed since the run began or since AnswerMessages last ran: cheap, for
  // calling between small steps.
  bool AnswerDue() const;
  // During a run: handles the messages waiting in the queue, except the
  // user's input (keys, mouse, the frame's buttons), which it drops.
  void AnswerMessages();
  static constexpr unsigned kAnswerInterval = 50;  // ms
  // Sets the answer interval; 0 answers at every step (the tests count
  // the steps that way).
  void SetAnswerInterval(unsigned milliseconds) { answerInterval_ = milliseconds; }

  // Shows `text` under `caption` with an OK button and no icon, over the
  // main form.
  void MessageBox(const std::wstring& text, const std::wstring& caption);

  // Shows the standard error box for `error`: its message (see
  // SetErrorDescriber), titled with the application's title, with the error
  // icon and an OK button.
  void ShowException(const std::exception& error) noexcept;

  // Runs an event handler. An exception that escapes it ends it there and is
  // shown by ShowException; nothing propagates, so window procedures may
  // call this directly.
  void RunEvent(const std::function<void()>& handler) noexcept;

  // Sets how an exception becomes the error box's text; the default is its
  // what() read as UTF-8.
  void SetErrorDescriber(std::function<std::wstring(const std::exception&)> describer) {
    describer_ = std::move(describer);
  }

  // The boxes and dialogs shown; the system's own unless replaced. The
  // object is not owned and must outlive its use; nullptr restores the
  // system's.
  Dialogs& CurrentDialogs() { return dialogs_ != nullptr ? *dialogs_ : systemDialogs_; }
  void SetDialogs(Dialogs* dialogs) { dialogs_ = dialogs; }

  // Called by a form whose window is being destroyed: the main form's end
  // ends the message loop.
  void FormDestroyed(const TForm& form);

 private:
  // Hands one message to its form's dialog keys (Tab, Shift+Tab) or to
  // its window procedure.
  void Dispatch(MSG& message);
  // Handles the messages waiting in the queue, dropping the user's input
  // unless `input`; a WM_QUIT met is put back for Run.
  void HandleWaitingMessages(bool input);

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  // Handles a message of the application window: the taskbar's minimise,
  // restore and close act on the main form.
  LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  UniqueWindow window_;  // the application window
  bool running_ = false;
  HWND runningForm_ = nullptr;   // the form whose run holds off a shutdown
  DWORD answered_ = 0;  // GetTickCount when messages were last answered
  unsigned answerInterval_ = kAnswerInterval;  // ms
  std::wstring title_;
  std::vector<std::unique_ptr<TForm>> forms_;
  TForm* mainForm_ = nullptr;
  SystemDialogs systemDialogs_;
  Dialogs* dialogs_ = nullptr;
  std::function<std::wstring(const std::exception&)> describer_;
};

// The program's one application object.
extern TApplication Application;

}  // namespace vcl

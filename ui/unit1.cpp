/*
 * Ties the window's buttons to the update work, with the path in Label1's caption as the shared
 * state: Button1Click writes it, and both the checks and the update take the install folder from
 * it. Button1Click has to come first, since Update starts disabled and is enabled there.
 * UpdateClick then works inside a Run object, while the engine logs to Memo1 and calls back
 * through Beat, so that the window keeps painting although the work occupies its thread.
 */
#include "ui/unit1.h"

#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/code_page.h"
#include "platform/path.h"
#include "platform/retry.h"
#include "platform/text.h"
#include "ui/default_folder.h"
#include "ui/unit1_layout.h"
#include "ui/messages.h"
#include "vcl/ansi.h"
#include "vcl/application.h"

namespace ui {

TForm1* Form1 = nullptr;

TForm1::TForm1()
    : vcl::TForm(layout::kForm1),
      Button1(*this, layout::kButton1),
      QuitBtn(*this, layout::kQuitBtn),
      OpenDialog1(layout::kOpenDialog1),
      Label1(*this, layout::kLabel1),
      Label2(*this, layout::kLabel2),
      Memo1(*this, layout::kMemo1),
      Update(*this, layout::kUpdate),
      Label3(*this, layout::kLabel3),
      Label4(*this, layout::kLabel4),
      Label5(*this, layout::kLabel5),
      Label6(*this, layout::kLabel6),
      Label7(*this, layout::kLabel7),
      Label8(*this, layout::kLabel8),
      CancelBtn(*this, layout::kCancelBtn),
      backup(*this, layout::kBackup) {
  Button1.OnClick = [this] { Button1Click(); };
  Update.OnClick = [this] { UpdateClick(); };
  QuitBtn.OnClick = [this] { QuitBtnClick(); };
  // Cancel shares Quit's handler but is enabled from the start, so the program can be left through
  // it before an update has run.
  CancelBtn.OnClick = [this] { QuitBtnClick(); };
  // On a 64-bit Windows the course may be in the folder for 32-bit
  // programs; the dialog opens there. Label1 keeps the default place.
  OpenDialog1.SetInitialDir(platform::AnsiToWide(DefaultInstallFolder()));
  ApplyTabOrder();
}

// scope_ is the first member, so the application is already in its run state when the memo's run
// begins and the heartbeat is set.
TForm1::Run::Run(TForm1& form)
    : scope_(form, messages::kRunningReason),
      memo_(form.Memo1),
      previousHeartbeat_(platform::SetHoldHeartbeat(&form)) {
  memo_.BeginRun();
}

// This body runs before the members are destroyed, so the last log lines are flushed while scope_
// still holds the run.
TForm1::Run::~Run() {
  platform::SetHoldHeartbeat(previousHeartbeat_);
  memo_.Flush();
}

void TForm1::UpdateClick() {
  ConvertedCount = 0;
  Memo1.Clear();
  const std::string folder = InstallFolder();
  {
    // The block ends the run before the closing box appears; an exception leaves through the same
    // destructor.
    const Run run(*this);
    UpdateFolder(folder, 0);
    WriteNewVersion(folder);
  }
  vcl::Application.MessageBox(messages::kEndedText, messages::kEndedCaption);
  QuitBtn.SetEnabled(true);
}

void TForm1::Button1Click() {
  if (OpenDialog1.Execute(Handle())) Label1.SetCaption(OpenDialog1.FileName());
  const std::string folder = InstallFolder();
  // The version is looked at only when the marker files are found, so at most one of the two
  // warnings appears.
  if (CheckInstallFolder(folder)) {
    if (!IsOldVersion(folder)) vcl::Application.MessageBox(messages::kUpdatedText, messages::kUpdatedCaption);
  } else {
    vcl::Application.MessageBox(messages::kMissingFilesText, messages::kMissingFilesCaption);
  }
  Update.SetEnabled(true);
}

void TForm1::QuitBtnClick() { Close(); }

void TForm1::UpdateFolder(const std::string& folder, int depth) {
  // The box takes no input during the run: its state now is the run's.
  engine::UpdateRun run{.keepBackup = backup.Checked(),
                        .codePage = platform::CodePage::Ansi(),
                        .convertedCount = ConvertedCount,
                        .log = Memo1,
                        .heartbeat = this};
  engine::UpdateFolder(folder, depth, run);
}

bool TForm1::NeedsUpdate(const std::string& path) { return engine::NeedsUpdate(path); }

void TForm1::Beat() noexcept {
  // Returns at once outside a run or before the answer interval has passed, which keeps frequent
  // calls cheap.
  if (!vcl::Application.Running() || !vcl::Application.AnswerDue()) return;
  const ProgressMemo::Clock::time_point now = ProgressMemo::Clock::now();
  if (!Memo1.ShowDue(now)) {
    vcl::Application.AnswerMessages();
    return;
  }
  // The flush comes before the messages are answered, so that the repaint among them already shows
  // the new lines.
  Memo1.Flush();
  vcl::Application.AnswerMessages();  // the memo repaints here
  Memo1.Shown(now);
}

bool TForm1::CheckInstallFolder(const std::string& folder) { return install::CheckInstallFolder(folder); }

bool TForm1::IsOldVersion(const std::string& folder) { return install::IsOldVersion(folder); }

void TForm1::WriteNewVersion(const std::string& folder) { install::WriteNewVersion(folder); }

std::string TForm1::InstallFolder() const {
  // In a double-byte code page such as 932 a character's second byte can equal the backslash (0x95
  // 0x5C), so these bytes can be split into folders correctly only with the code page known.
  return platform::InstallFolderOf(vcl::WideToAnsi(Label1.Caption()), platform::CodePage::Ansi());
}

}  // namespace ui

// Unit1: the updater's window TForm1 and its one object Form1.
#pragma once

#include <cstdint>
#include <string>

#include "engine/run_sink.h"
#include "ui/progress_memo.h"
#include "vcl/button.h"
#include "vcl/check_box.h"
#include "vcl/form.h"
#include "vcl/label.h"
#include "vcl/open_dialog.h"
#include "vcl/run_scope.h"

namespace ui {

class TForm1 : public vcl::TForm, public engine::Heartbeat {
 public:
  // Creates the window and its controls from the form description
  // (ui/unit1_layout.h), hidden. Throws std::runtime_error when the system
  // cannot create them.
  TForm1();

  // The controls, in the order in which they are created.
  vcl::TButton Button1;
  vcl::TButton QuitBtn;
  vcl::TOpenDialog OpenDialog1;
  vcl::TLabel Label1;
  vcl::TLabel Label2;
  ProgressMemo Memo1;
  vcl::TButton Update;
  vcl::TLabel Label3;
  vcl::TLabel Label4;
  vcl::TLabel Label5;
  vcl::TLabel Label6;
  vcl::TLabel Label7;
  vcl::TLabel Label8;
  vcl::TButton CancelBtn;
  vcl::TCheckBox backup;
  // The number of files converted so far in the current update run.
  std::int32_t ConvertedCount = 0;

  // A run shown in the window, from construction to destruction: the run
  // scope (vcl::TRunScope), Memo1's run begun and its log shown whole at
  // the end on every path, and the window beating while the file services
  // wait for a file that another program holds.
  class Run {
   public:
    explicit Run(TForm1& form);
    ~Run();
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

   private:
    vcl::TRunScope scope_;
    ProgressMemo& memo_;
    platform::Heartbeat* previousHeartbeat_;
  };

  // Update: empties Memo1, updates the install folder's tree (Memo1 shows
  // each converted or failed file as it goes), writes the new version
  // marker, says that the update has ended and enables QuitBtn. Until the
  // box, the window takes no input, answers the system between files and
  // chunks and while a file that another program holds is waited for, and
  // holds off a shutdown (see vcl::TRunScope).
  // platform::IoError ends it where it is raised: the lines logged so far
  // stay, ver.txt is not written, QuitBtn keeps its state.
  void UpdateClick();
  // Button1: lets the user pick default.htm (Label1 shows the choice; a
  // cancel keeps it), warns when the install folder lacks a marker file or
  // seems updated already, and enables Update in any case.
  // platform::IoError from reading ver.txt ends it before Update is enabled.
  void Button1Click();
  // QuitBtn and CancelBtn: closes the window, which ends the program.
  void QuitBtnClick();

  // Updates the course files in `folder` and below; see engine::UpdateFolder.
  // The backup switch is the state of `backup` when the run starts (the
  // window takes no input during it), the code page the ANSI one; the run
  // beats this window's heartbeat before each file.
  void UpdateFolder(const std::string& folder, int depth);
  // See engine::NeedsUpdate.
  bool NeedsUpdate(const std::string& path);
  // See install::CheckInstallFolder, IsOldVersion, WriteNewVersion.
  bool CheckInstallFolder(const std::string& folder);
  bool IsOldVersion(const std::string& folder);
  void WriteNewVersion(const std::string& folder);

 private:
  // Between files and chunks, and while a held file is waited for: lets
  // the window paint and answer, at most every answer interval
  // (vcl::TApplication::AnswerDue), first putting the new log lines into
  // Memo1 when they are due (ProgressMemo::ShowDue).
  void Beat() noexcept override;
  // Returns the install folder of the path that Label1 shows, in ANSI bytes.
  std::string InstallFolder() const;
};

// The application's main window, once created.
extern TForm1* Form1;

}  // namespace ui

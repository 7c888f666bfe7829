// The window's handlers in a real (hidden) TForm1: which box when, what
// gets enabled, the log of each run, and an I/O error that ends a run.
#include "ui/unit1.h"

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log_texts.h"
#include "platform/files.h"
#include "platform/text.h"
#include "tests/support/course_model.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tests/support/temp_folder.h"
#include "tests/vcl/fake_dialogs.h"
#include "tests/vcl/real_input.h"
#include "tools/coursegen/sample_course.h"
#include "ui/error_text.h"
#include "ui/messages.h"
#include "vcl/application.h"

namespace {

using engine::log_texts::kConverted;
using engine::log_texts::kOrdinalEnd;
using nbrtest::ReadBytes;
using nbrtest::WriteBytes;

// Puts together what the tests below drive: a scripted dialog layer, a hidden form and a sample
// course under dir / "NBR". The order of the members matters: `dialogs` installs itself in
// vcl::Application from its constructor, so it is in place before `form` exists and is removed
// only after `form` is destroyed. SetUp runs after both are built, so the form is created before
// the title, the error describer and the course files are there. A click on a form button runs its
// handler before returning, which is why the tests read `dialogs.boxes` and the memo straight
// afterwards.
class Unit1Test : public nbrtest::TempFolderTest {
 protected:
  void SetUp() override {
    vcl::Application.SetTitle(ui::messages::kApplicationTitle);
    vcl::Application.SetErrorDescriber(&ui::DescribeError);
    course = coursegen::WriteSampleCourse(dir / "NBR");
  }
  // Runs before the members are destroyed, so the form outlives the describer. Application is
  // shared by the whole test program; a describer left in place would also word the error boxes of
  // later tests.
  void TearDown() override { vcl::Application.SetErrorDescriber(nullptr); }

  std::wstring Wide(const std::string& ansi) { return platform::AnsiToWide(ansi); }
  // Picks `file` in the (fake) open-file dialog.
  void Pick(const std::string& file) {
    // The pick has to be queued before the click, because OpenFile takes the front of the queue
    // while the click is being handled; with an empty queue it would report a cancel.
    dialogs.picks.push_back(Wide(file));
    form.Button1.Click();
  }
  // Captions in the order the boxes were shown. Nothing clears `boxes` between clicks, so within a
  // test the list grows from one run to the next.
  std::vector<std::wstring> Captions() const {
    std::vector<std::wstring> captions;
    for (const nbrtest::ShownBox& box : dialogs.boxes) captions.push_back(box.caption);
    return captions;
  }

  nbrtest::FakeDialogs dialogs;
  ui::TForm1 form;
  coursegen::CourseSummary course;
};

TEST_F(Unit1Test, StartsWithOnlyTheFileButtonsAndTheBackupBoxEnabled) {
  EXPECT_TRUE(form.Button1.Enabled());
  EXPECT_TRUE(form.CancelBtn.Enabled());
  EXPECT_TRUE(form.backup.Enabled());
  EXPECT_FALSE(form.backup.Checked());
  EXPECT_FALSE(form.Update.Enabled());
  EXPECT_FALSE(form.QuitBtn.Enabled());
  EXPECT_EQ(form.Label1.Caption(), L"C:\\Program Files\\NBR\\default.htm");
  // A client rectangle starts at (0, 0), so right and bottom are the width and height themselves.
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 453);
  EXPECT_EQ(client.bottom, 322);
}

// Each row gets its own course folder and form. Whatever box appears, the file choice enables
// Update and leaves QuitBtn disabled, so the boxes inform but do not block.
TEST_F(Unit1Test, FileChoiceShowsTheBoxThatTheFolderCallsForAndEnablesUpdate) {
  struct Case {
    const char* name;
    const char* version;      // ver.txt's content; nullptr: leave the folder as generated
    const char* removed;      // a marker file taken away, or nullptr
    const wchar_t* caption;   // the box expected, or nullptr for none
  };
  // The untouched folder and one at 1.0.0 bring no box. An empty ver.txt counts as already
  // updated, not as missing: only taking the file away gives the missing-files box. "1.0.0\r\n"
  // and "1.0.2" also cover a marker with and without a line end.
  const Case cases[] = {
      {"1.0.1", nullptr, nullptr, nullptr},
      {"1.0.0", "1.0.0\r\n", nullptr, nullptr},
      {"updated", "1.0.2", nullptr, ui::messages::kUpdatedCaption},
      {"empty ver.txt", "", nullptr, ui::messages::kUpdatedCaption},
      {"no nbr.css", nullptr, "nbr.css", ui::messages::kMissingFilesCaption},
      {"no ver.txt", nullptr, "ver.txt", ui::messages::kMissingFilesCaption},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nbrtest::TempFolder folder;
    coursegen::WriteSampleCourse(folder.path());
    // nullptr and "" differ here: nullptr leaves the generated marker alone, while "" replaces it
    // with a file of no bytes.
    if (c.version != nullptr) WriteBytes(folder / "ver.txt", c.version);
    if (c.removed != nullptr) {
      ASSERT_TRUE(platform::RemoveFile(folder / c.removed).ok());
    }
    // A new form per row, since Update stays enabled once a choice has been made and would make
    // the later rows pass without proof.
    ui::TForm1 fresh;
    // The dialogs are shared by all rows; without this the box of the "updated" row would be
    // counted again in the next one.
    dialogs.boxes.clear();
    dialogs.picks.push_back(Wide(folder / "default.htm"));
    fresh.Button1.Click();
    EXPECT_EQ(fresh.Label1.Caption(), Wide(folder / "default.htm"));
    if (c.caption == nullptr) {
      EXPECT_TRUE(dialogs.boxes.empty());
    } else {
      ASSERT_EQ(dialogs.boxes.size(), 1u);
      EXPECT_EQ(dialogs.boxes[0].caption, c.caption);
      EXPECT_EQ(dialogs.boxes[0].kind, vcl::BoxKind::Message);
    }
    EXPECT_TRUE(fresh.Update.Enabled());
    EXPECT_FALSE(fresh.QuitBtn.Enabled());
  }
}

TEST_F(Unit1Test, DialogStartsAtTheDefaultPlaceAndCancelKeepsLabel1) {
  dialogs.picks.push_back(std::nullopt);
  form.Button1.Click();
  EXPECT_STREQ(dialogs.lastOpen.initialDir, L"C:\\Program Files\\NBR");
  EXPECT_STREQ(dialogs.lastOpen.filter, L"*.htm");
  EXPECT_EQ(dialogs.startedFrom, L"default.htm");
  EXPECT_EQ(form.Label1.Caption(), L"C:\\Program Files\\NBR\\default.htm");
  // This prefix has no course at the default place.
  EXPECT_EQ(Captions(), std::vector<std::wstring>{ui::messages::kMissingFilesCaption});
  // The cancelled dialog still leads to the folder test and still enables Update, even after the
  // missing-files box.
  EXPECT_TRUE(form.Update.Enabled());

  // A later cancel keeps the file chosen before, and tests its folder.
  Pick(dir / "NBR\\default.htm");
  dialogs.picks.push_back(std::nullopt);
  form.Button1.Click();
  // The dialog now opens from the full path chosen before, no longer from the bare default name.
  EXPECT_EQ(dialogs.startedFrom, Wide(dir / "NBR\\default.htm"));
  EXPECT_EQ(form.Label1.Caption(), Wide(dir / "NBR\\default.htm"));
  // Still the one box from the first click: neither the pick nor the second cancel added any,
  // since the sample course has its marker files and is not yet updated.
  EXPECT_EQ(dialogs.boxes.size(), 1u);
}

TEST_F(Unit1Test, RunsLogNumberFromOneAndEnableQuit) {
  const std::string folder = dir / "NBR";
  Pick(folder + "\\default.htm");
  // BM_CLICK toggles the box as a user's click does: this one ticks it, and the same message
  // before the second run clears it.
  SendMessageW(form.backup.Handle(), BM_CLICK, 0, 0);
  form.Update.Click();

  EXPECT_EQ(Captions(), std::vector<std::wstring>{ui::messages::kEndedCaption});
  EXPECT_EQ(dialogs.boxes[0].text, ui::messages::kEndedText);
  EXPECT_TRUE(form.QuitBtn.Enabled());
  EXPECT_TRUE(form.Update.Enabled());
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.2");
  const std::vector<std::wstring> lines = form.Memo1.Lines();
  ASSERT_EQ(lines.size(), course.needsUpdate.size());
  EXPECT_EQ(form.ConvertedCount, static_cast<int>(course.needsUpdate.size()));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring end = kConverted + std::to_wstring(i + 1) + kOrdinalEnd;
    EXPECT_EQ(lines[i].substr(lines[i].size() - end.size()), end) << i;
  }
  // A file directly in the course folder has no indent. One folder down gets four spaces, as the
  // extra.js line of the second run shows.
  EXPECT_EQ(lines[0], Wide(folder) + L"\\cookie.js" + kConverted + L"1" + kOrdinalEnd);
  EXPECT_TRUE(nbrtest::Exists(folder + "\\cookie_v1_0_0.js"));
  EXPECT_TRUE(nbrtest::Exists(folder + "\\lesson01\\test\\test_v1_0_0.htm"));
  // Two levels down: eight spaces.
  for (const std::wstring& line : lines) {
    if (line.find(L"\\test\\test.htm") != std::wstring::npos) {
      // Eight spaces and then the first letter of the path, so nine characters are compared; the C
      // is the drive letter, which means the temporary folder must lie on drive C.
      EXPECT_EQ(line.substr(0, 9), L"        C");
    }
  }

  // A second run, backups off: only the one new file, numbered 1 again.
  SendMessageW(form.backup.Handle(), BM_CLICK, 0, 0);
  // On disk the line reads var i = s.indexOf("\\"); after the C++ escapes are resolved. The files
  // converted by the first run are not logged again, so this one is the whole log.
  WriteBytes(folder + "\\lesson02\\extra.js", "var i = s.indexOf(\"\\\\\");\r\n");
  form.Update.Click();
  EXPECT_EQ(form.Memo1.Lines(),
            std::vector<std::wstring>{L"    " + Wide(folder) + L"\\lesson02\\extra.js" + kConverted + L"1" + kOrdinalEnd});
  EXPECT_FALSE(nbrtest::Exists(folder + "\\lesson02\\extra_v1_0_0.js"));
  EXPECT_EQ(Captions().size(), 2u);

  // A third run finds nothing: an empty log, ver.txt written, the box.
  WriteBytes(folder + "\\ver.txt", "1.0.1");
  form.Update.Click();
  EXPECT_TRUE(form.Memo1.Lines().empty());
  // ver.txt was set back to 1.0.1 just before, so the 1.0.2 read here can only come from the third
  // run and is no leftover of the first two.
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.2");
  EXPECT_EQ(Captions().size(), 3u);
}

// The backup box as the update is pressed decides the run: ticked, every
// converted file keeps its original under its backup name; cleared, none.
TEST_F(Unit1Test, TheBackupBoxWhenTheUpdateStartsDecidesTheRun) {
  const std::string folder = dir / "NBR";
  for (const bool ticked : {true, false}) {
    // Both passes use the same folder, so the course is written anew to give the second pass
    // unconverted files. The backups of the ticked pass are removed as well, or the cleared pass
    // would find them and fail. On the first pass there are none to remove, so the result of
    // RemoveFile is ignored.
    course = coursegen::WriteSampleCourse(folder);
    for (const std::string& name : course.needsUpdate) platform::RemoveFile(nbrtest::ModelBackupName(folder + "\\" + name));
    Pick(folder + "\\default.htm");
    // Sets the state outright instead of toggling it, so the pass does not depend on how the
    // previous one left the box.
    form.backup.SetChecked(ticked);
    form.Update.Click();
    ASSERT_EQ(form.Memo1.Lines().size(), course.needsUpdate.size()) << ticked;
    for (const std::string& name : course.needsUpdate) {
      const std::string path = folder + "\\" + name;
      // Judges the file by its bytes, so a line in the log alone does not count as a conversion.
      EXPECT_FALSE(nbrtest::ReferenceNeedsUpdate(ReadBytes(path))) << path;
      EXPECT_EQ(nbrtest::Exists(nbrtest::ModelBackupName(path)), ticked) << path;
    }
  }
}

TEST_F(Unit1Test, IoErrorEndsTheRunInTheErrorBoxKeepingTheLog) {
  const std::string folder = dir / "NBR";
  Pick(folder + "\\default.htm");
  // Made read-only only after the choice, which merely reads the marker. The run then converts all
  // the files and fails at its last step, creating ver.txt, with Windows error 5, access denied.
  ASSERT_TRUE(platform::SetAttributes(folder + "\\ver.txt", platform::kAttrReadOnly).ok());
  form.Update.Click();

  ASSERT_EQ(dialogs.boxes.size(), 1u);
  const nbrtest::ShownBox& box = dialogs.boxes[0];
  EXPECT_EQ(box.kind, vcl::BoxKind::Error);
  EXPECT_EQ(box.caption, L"ヌビレトIE7-Vista対応版");
  EXPECT_NE(box.text.find(L"ファイルを作成できませんでした。"), std::wstring::npos) << box.text;
  EXPECT_NE(box.text.find(L"ファイル：" + Wide(folder) + L"\\ver.txt"), std::wstring::npos) << box.text;
  EXPECT_NE(box.text.find(L"エラー コード：5"), std::wstring::npos) << box.text;
  // The log is complete because the failure came after the last conversion; compare the held
  // course file below, where it stays short.
  EXPECT_EQ(form.Memo1.Lines().size(), course.needsUpdate.size());
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.1\r\n");
  EXPECT_FALSE(form.QuitBtn.Enabled());
  EXPECT_TRUE(IsWindow(form.Handle()));
  // Windows refuses to delete a read-only file, so the attribute is cleared before the temporary
  // folder is cleaned up.
  platform::SetAttributes(folder + "\\ver.txt", 0);
}

TEST_F(Unit1Test, UnreadableVersionMarkerEndsTheFileChoiceBeforeUpdateIsEnabled) {
  const std::string folder = dir / "NBR";
  // ver.txt held open without read sharing: it exists but cannot be opened.
  HANDLE held = CreateFileA((folder + "\\ver.txt").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  Pick(folder + "\\default.htm");
  // Closed before the first assertion on the result, because a failing ASSERT leaves the test at
  // once and would keep ver.txt locked.
  CloseHandle(held);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].kind, vcl::BoxKind::Error);
  EXPECT_NE(dialogs.boxes[0].text.find(L"ファイルを開けませんでした。"), std::wstring::npos);
  // Label1 already shows the new file although the choice failed: it is set before the marker is
  // read. Update is enabled only after that, so it stays disabled here, unlike when ver.txt is
  // missing.
  EXPECT_EQ(form.Label1.Caption(), Wide(folder + "\\default.htm"));
  EXPECT_FALSE(form.Update.Enabled());
}

TEST_F(Unit1Test, TabAndShiftTabWalkTheTabOrderFromEveryControl) {
  // Every control enabled, as after a first run.
  form.Update.SetEnabled(true);
  form.QuitBtn.SetEnabled(true);
  form.Show();
  // PressKey sends its keys to whichever window is in the foreground, so the form must really be
  // there, and the assertion below stops the test if it is not.
  nbrtest::BringToFront(form.Handle());
  ASSERT_EQ(GetForegroundWindow(), form.Handle());
  struct Case {
    vcl::TControl* from;
    bool shift;
    vcl::TControl* to;
  };
  // Forward, the six rows close a full circle: Button1, QuitBtn, Memo1, Update, CancelBtn, backup
  // and Button1 again. The Shift rows go back along it, including the wrap from Button1 to backup.
  // The Memo1 rows also show that Tab leaves the memo instead of being typed into it.
  const Case cases[] = {
      {&form.Button1, false, &form.QuitBtn},   {&form.QuitBtn, false, &form.Memo1},
      {&form.Memo1, false, &form.Update},      {&form.Update, false, &form.CancelBtn},
      {&form.CancelBtn, false, &form.backup},  {&form.backup, false, &form.Button1},
      {&form.Button1, true, &form.backup},     {&form.Memo1, true, &form.QuitBtn},
      {&form.Update, true, &form.Memo1},       {&form.QuitBtn, true, &form.Button1},
  };
  for (const Case& c : cases) {
    // Focus is placed afresh for each row, so one wrong step does not shift the rows after it.
    SetFocus(c.from->Handle());
    ASSERT_EQ(GetFocus(), c.from->Handle());
    nbrtest::PressKey(VK_TAB, c.shift);
    EXPECT_EQ(GetFocus(), c.to->Handle()) << (c.shift ? "Shift+Tab from " : "Tab from ") << c.from->TabOrder();
  }
}

TEST_F(Unit1Test, WhereControlsOverlapTheOneAboveShowsWholeWhateverPaintsLast) {
  struct Created {
    vcl::TControl* control;
    bool label;
  };
  // In the order of creation.
  const Created created[] = {
      {&form.Button1, false}, {&form.QuitBtn, false}, {&form.Label1, true},    {&form.Label2, true},
      {&form.Memo1, false},   {&form.Update, false},  {&form.Label3, true},    {&form.Label4, true},
      {&form.Label5, true},   {&form.Label6, true},   {&form.Label7, true},    {&form.Label8, true},
      {&form.CancelBtn, false}, {&form.backup, false},
  };
  // Position among the form's children from the top: GW_CHILD gives the topmost child and
  // GW_HWNDNEXT the one beneath it, so a smaller number means further in front.
  auto windowOrder = [&](HWND control) {
    int position = 0;
    for (HWND child = GetWindow(form.Handle(), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT), ++position) {
      if (child == control) return position;
    }
    return -1;
  };
  int overlaps = 0;
  for (std::size_t i = 0; i < std::size(created); ++i) {
    const Created& earlier = created[i];
    // With WS_CLIPSIBLINGS a control does not paint over the area of siblings in front of it;
    // without the bit, the one painted last would cover the other whatever their order.
    EXPECT_NE(GetWindowLongPtrW(earlier.control->Handle(), GWL_STYLE) & WS_CLIPSIBLINGS, 0) << i;
    // Starting at i + 1 visits each pair once and guarantees that `earlier` was created before
    // `later`.
    for (std::size_t j = i + 1; j < std::size(created); ++j) {
      const Created& later = created[j];
      RECT a, b, common;
      GetWindowRect(earlier.control->Handle(), &a);
      GetWindowRect(later.control->Handle(), &b);
      // IntersectRect returns zero for an empty intersection, so controls that merely touch at an
      // edge are skipped.
      if (!IntersectRect(&common, &a, &b)) continue;
      ++overlaps;
      // A control shows over a label, a label over an earlier label.
      const Created& above = earlier.label && !later.label ? later : !earlier.label && later.label ? earlier : later;
      // `above` is a reference to one of the two entries, not a copy, so comparing addresses tells
      // which was chosen. Button1 (index 0) with Label5 (index 8) puts Button1 above, since a
      // control beats a label; Label3 (6) with Label4 (7) puts Label4 above, as the later label.
      const Created& below = &above == &later ? earlier : later;
      EXPECT_LT(windowOrder(above.control->Handle()), windowOrder(below.control->Handle())) << i << " " << j;
    }
  }
  // Pins the number of pairs compared, so the loop cannot pass merely because no controls
  // overlapped.
  EXPECT_EQ(overlaps, 2);  // Label3 over Label4, Label5 over Button1

  // Wine clips a child's painting by its siblings anyway, so a picture
  // cannot show the difference there; on Windows the style bits decide.
}

TEST_F(Unit1Test, CancelAndQuitCloseTheWindow) {
  form.CancelBtn.Click();
  EXPECT_EQ(form.Handle(), nullptr);
  ui::TForm1 other;
  // QuitBtn is still disabled on a new form, yet Click runs its handler: the enabled state holds
  // back user input, not this call.
  other.QuitBtn.Click();
  EXPECT_EQ(other.Handle(), nullptr);
}

// An I/O error from the walk itself (a course file that another program
// holds open without sharing) ends the run in the error box: ver.txt stays
// unwritten, no closing box, the finish button stays disabled.
TEST_F(Unit1Test, CourseFileHeldWithoutSharingEndsTheRunBeforeTheVersionMarker) {
  const std::string folder = dir / "NBR";
  // With two or more files to convert, the held one is not the only work of the run.
  ASSERT_GE(course.needsUpdate.size(), 2u);
  const std::string held = folder + "\\" + course.needsUpdate.back();  // in a lesson folder, met late
  // Read before the exclusive handle is opened, since a share mode of 0 would make this read fail
  // too.
  const std::string before = ReadBytes(held);
  HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  Pick(folder + "\\default.htm");
  ASSERT_TRUE(dialogs.boxes.empty());
  form.Update.Click();
  // Released before the assertions, and needed for the comparison with `before`, which opens the
  // same file again.
  CloseHandle(handle);

  ASSERT_EQ(dialogs.boxes.size(), 1u);  // the error box, and no closing box
  const nbrtest::ShownBox& box = dialogs.boxes[0];
  EXPECT_EQ(box.kind, vcl::BoxKind::Error);
  EXPECT_NE(box.text.find(L"ファイルを開けませんでした。"), std::wstring::npos) << box.text;
  EXPECT_NE(box.text.find(L"ファイル：" + platform::AnsiToWide(held)), std::wstring::npos) << box.text;
  EXPECT_NE(box.text.find(L"エラー コード：32"), std::wstring::npos) << box.text;  // ERROR_SHARING_VIOLATION
  EXPECT_EQ(ReadBytes(folder + "\\ver.txt"), "1.0.1\r\n");
  EXPECT_EQ(ReadBytes(held), before);
  EXPECT_FALSE(form.QuitBtn.Enabled());
  // The held file never reaches the log, so the log must be shorter than the list of files to
  // convert.
  EXPECT_LT(form.Memo1.Lines().size(), course.needsUpdate.size());
}

}  // namespace

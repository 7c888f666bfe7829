// An I/O error from the walk itself (a course file that another program
// holds open without sharing) ends the update run in the error box: ver.txt
// stays unwritten, no closing box, the finish button stays disabled.
#include <string>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/vcl/fake_dialogs.h"
#include "tools/coursegen/sample_course.h"
#include "ui/error_text.h"
#include "ui/messages.h"
#include "ui/unit1.h"
#include "vcl/application.h"

namespace {

class Unit1WalkErrorTest : public nbrtest::TempFolderTest {
 protected:
  void SetUp() override {
    vcl::Application.SetTitle(ui::messages::kApplicationTitle);
    vcl::Application.SetErrorDescriber(&ui::DescribeError);
    course = coursegen::WriteSampleCourse(dir / "NBR");
  }
  void TearDown() override { vcl::Application.SetErrorDescriber(nullptr); }

  nbrtest::FakeDialogs dialogs;
  ui::TForm1 form;
  coursegen::CourseSummary course;
};

TEST_F(Unit1WalkErrorTest, CourseFileHeldWithoutSharingEndsTheRunBeforeTheVersionMarker) {
  const std::string folder = dir / "NBR";
  ASSERT_GE(course.needsUpdate.size(), 2u);
  const std::string held = folder + "\\" + course.needsUpdate.back();  // in a lesson folder, met late
  const std::string before = nbrtest::ReadBytes(held);
  HANDLE handle = CreateFileA(held.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  dialogs.picks.push_back(platform::AnsiToWide(folder + "\\default.htm"));
  form.Button1.Click();
  ASSERT_TRUE(dialogs.boxes.empty());
  form.Update.Click();
  CloseHandle(handle);

  ASSERT_EQ(dialogs.boxes.size(), 1u);  // the error box, and no closing box
  const nbrtest::ShownBox& box = dialogs.boxes[0];
  EXPECT_EQ(box.kind, vcl::BoxKind::Error);
  EXPECT_NE(box.text.find(L"ファイルを開けませんでした。"), std::wstring::npos) << box.text;
  EXPECT_NE(box.text.find(L"ファイル：" + platform::AnsiToWide(held)), std::wstring::npos) << box.text;
  EXPECT_NE(box.text.find(L"エラー コード：32"), std::wstring::npos) << box.text;  // ERROR_SHARING_VIOLATION
  EXPECT_EQ(nbrtest::ReadBytes(folder + "\\ver.txt"), "1.0.1\r\n");
  EXPECT_EQ(nbrtest::ReadBytes(held), before);
  EXPECT_FALSE(form.QuitBtn.Enabled());
  EXPECT_LT(form.Memo1.Lines().size(), course.needsUpdate.size());
}

}  // namespace

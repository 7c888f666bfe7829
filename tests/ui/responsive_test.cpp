// A long update run in a shown TForm1: the window answers the system
// throughout, takes no input, holds off a shutdown, and ends as a run
// without any of that would.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/vcl/fake_dialogs.h"
#include "tests/vcl/real_input.h"
#include "tools/coursegen/sample_course.h"
#include "ui/error_text.h"
#include "ui/messages.h"
#include "ui/unit1.h"
#include "vcl/application.h"

namespace {

using Clock = std::chrono::steady_clock;

// The screen point of the middle of `control`.
POINT Middle(HWND control) {
  RECT rect;
  GetWindowRect(control, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// A screen point of the form's close box, found by hit-testing its caption.
POINT CloseBox(HWND form) {
  RECT rect;
  GetWindowRect(form, &rect);
  RECT client;
  GetClientRect(form, &client);
  POINT origin = {0, 0};
  ClientToScreen(form, &origin);
  const int y = (rect.top + origin.y) / 2;
  for (int x = rect.right - 1; x > rect.left; --x) {
    if (SendMessageW(form, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) return {x - 3, y};
  }
  return {-1, -1};
}

struct Watch {
  int probes = 0;
  int unanswered = 0;
  long long slowest = 0;   // ms
  int shutdownsAllowed = 0;
  std::size_t longestLog = 0;
};

TEST(ResponsiveRun, TheWindowAnswersThroughoutTakesNoInputAndEndsAsAQuietRunWould) {
  nbrtest::TempFolder dir;
  nbrtest::FakeDialogs dialogs;
  vcl::Application.SetTitle(ui::messages::kApplicationTitle);
  vcl::Application.SetErrorDescriber(&ui::DescribeError);
  const std::string folder = dir / "NBR";
  coursegen::CourseOptions options;
  options.lessons = 40;
  options.pagesPerLesson = 20;
  coursegen::CourseSummary course = coursegen::WriteSampleCourse(folder, options);
  // One file long enough to take many chunks.
  std::string big;
  const std::string line = "var i = s.indexOf(\"\\\\\"); // " + std::string(40, 'x') + "\r\n";
  while (big.size() < (std::size_t(16) << 20)) big += line;
  nbrtest::WriteBytes(folder + "\\big.js", big);
  course.needsUpdate.push_back("big.js");

  ui::TForm1 form;
  dialogs.picks.push_back(platform::AnsiToWide(folder + "\\default.htm"));
  form.Button1.Click();
  form.Show();
  nbrtest::BringToFront(form.Handle());
  const POINT update = Middle(form.Update.Handle());
  const POINT cancel = Middle(form.CancelBtn.Handle());
  const POINT closeBox = CloseBox(form.Handle());
  ASSERT_GE(closeBox.x, 0) << "no close box found";
  HWND window = form.Handle();
  HWND memo = form.Memo1.Handle();

  std::atomic<bool> started{false};
  std::atomic<bool> done{false};
  Watch watch;
  const std::size_t files = course.needsUpdate.size();
  int clicks = 0;
  std::thread watcher([&] {
    while (!done) {
      DWORD_PTR result = 0;
      const Clock::time_point sent = Clock::now();
      ++watch.probes;
      if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &result)) ++watch.unanswered;
      const long long waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
      if (waited > watch.slowest) watch.slowest = waited;
      if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) && result != 0 &&
          !done) {
        ++watch.shutdownsAllowed;
      }
      if (SendMessageTimeoutW(memo, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 1000, &result) &&
          result > watch.longestLog) {
        watch.longestLog = result;
      }
      // Clicks on Update, CancelBtn and the close box, each once the run is
      // called and while it is not yet half done, so that every click falls
      // inside the run however fast the machine is. (The form takes no
      // message between `started` and the run's start.)
      DWORD_PTR logLines = 0;
      const bool midRun = started &&
                          SendMessageTimeoutW(memo, EM_GETLINECOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000, &logLines) &&
                          logLines < files / 2;
      if (clicks < 6 && midRun && !done) {
        const POINT at = clicks % 3 == 0 ? update : clicks % 3 == 1 ? cancel : closeBox;
        nbrtest::ClickAt(at.x, at.y);
        ++clicks;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const Clock::time_point began = Clock::now();
  started = true;
  form.Update.Click();
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  done = true;
  watcher.join();
  vcl::Application.ProcessMessages();  // nothing of the clicks is left over
  std::printf("run of %zu files: %.1f s, %d probes, %d unanswered, slowest answer %lld ms\n",
              course.needsUpdate.size(), seconds, watch.probes, watch.unanswered, watch.slowest);

  EXPECT_EQ(clicks, 6) << "the run ended before every click was made";
  EXPECT_EQ(watch.unanswered, 0);
  EXPECT_LT(watch.slowest, 1000);
  EXPECT_EQ(watch.shutdownsAllowed, 0);
  EXPECT_GT(watch.longestLog, 0u) << "the log shows while the run goes on";
  DWORD_PTR allowed = 0;
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 1000, &allowed);
  EXPECT_NE(allowed, 0u) << "after the run a shutdown may go on";

  // As a run without clicks: the window stays, one run, one box.
  ASSERT_TRUE(IsWindow(window));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].caption, ui::messages::kEndedCaption);
  const std::vector<std::wstring> lines = form.Memo1.Lines();
  ASSERT_EQ(lines.size(), course.needsUpdate.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring end = L"  アップデート成功：" + std::to_wstring(i + 1) + L"件目";
    ASSERT_EQ(lines[i].substr(lines[i].size() - end.size()), end) << i;
  }
  EXPECT_EQ(nbrtest::ReadBytes(folder + "\\ver.txt"), "1.0.2");
  for (const std::string& name : course.needsUpdate) {
    const std::string bytes = nbrtest::ReadBytes(folder + "\\" + name);
    EXPECT_EQ(bytes.find("indexOf(\"\\\\\")"), std::string::npos) << name;
  }
  EXPECT_TRUE(form.QuitBtn.Enabled());
  vcl::Application.SetErrorDescriber(nullptr);
}

}  // namespace

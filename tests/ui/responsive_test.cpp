// A long update run in a shown TForm1: the window answers the system
// throughout (counted by the run's own steps, files and chunks; the times
// are printed, never judged), takes no input, holds off a shutdown, and
// ends as a run without any of that would.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log_texts.h"
#include "platform/file_seam.h"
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

// A probe posted to the window is taken by the window's next answer; it
// stands for the messages that the system and the user send meanwhile.
constexpr UINT kProbe = WM_APP + 0x2A;
std::atomic<long> probesTaken{0};
WNDPROC formProc = nullptr;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == kProbe) {
    probesTaken = static_cast<long>(wParam);
    return 0;
  }
  return CallWindowProcW(formProc, window, message, wParam, lParam);
}

// Watches a run through the file seam, on the window's own thread. At each
// new course file and at each chunk written it posts a probe, and at the
// next one it counts whether the window took the probe between the two:
// with the answer interval at 0, the window must answer between any two
// files and any two chunks of a file. At the second to seventh file it
// clicks Update, CancelBtn and the close box in turn (the input reaches the
// window's queue at once, so every click falls inside the run).
class RunWatch : public platform::FileSeam {
 public:
  RunWatch(HWND form, std::vector<POINT> clicks) : form_(form), clicks_(std::move(clicks)) {
    formProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(form_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CountingProc)));
    previous_ = platform::SetFileSeam(this);
  }
  ~RunWatch() {
    platform::SetFileSeam(previous_);
    SetWindowLongPtrW(form_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(formProc));
  }
  RunWatch(const RunWatch&) = delete;
  RunWatch& operator=(const RunWatch&) = delete;

  platform::OsStatus Before(const platform::FileEvent& event) override {
    if (event.operation == platform::FileOperation::Open && event.path != lastFile_) {
      lastFile_ = std::string(event.path);
      if (filePosted_ > 0) Count(filePosted_, fileSteps, fileMissed);
      filePosted_ = Post();
      chunkPosted_ = 0;
      if (files >= 1 && files <= static_cast<int>(clicks_.size())) {
        const POINT at = clicks_[static_cast<std::size_t>(files - 1)];
        nbrtest::ClickAt(at.x, at.y);
        ++clicked;
      }
      ++files;
    } else if (event.operation == platform::FileOperation::Write) {
      if (chunkPosted_ > 0 && event.handle == chunkHandle_) Count(chunkPosted_, chunkSteps, chunkMissed);
      chunkHandle_ = event.handle;
      chunkPosted_ = Post();
    }
    return {};
  }
  void After(const platform::FileEvent&, platform::OsStatus) override {}

  int files = 0, clicked = 0;
  int fileSteps = 0, fileMissed = 0;    // from one file to the next
  int chunkSteps = 0, chunkMissed = 0;  // from one chunk written to the next

 private:
  long Post() {
    PostMessageW(form_, kProbe, static_cast<WPARAM>(++posted_), 0);
    return posted_;
  }
  static void Count(long probe, int& steps, int& missed) {
    ++steps;
    if (probesTaken < probe) ++missed;
  }

  HWND form_;
  std::vector<POINT> clicks_;
  platform::FileSeam* previous_ = nullptr;
  long posted_ = 0;
  std::string lastFile_;
  long filePosted_ = 0;
  long chunkPosted_ = 0;
  std::intptr_t chunkHandle_ = -1;
};

// The longest wait for an answer that still means "answered": a window
// that takes longer is hung, however busy the machine.
constexpr UINT kHungMs = 15000;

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

  std::atomic<bool> done{false};
  Watch watch;
  std::thread watcher([&] {
    while (!done) {
      DWORD_PTR result = 0;
      const Clock::time_point sent = Clock::now();
      ++watch.probes;
      if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, kHungMs, &result)) ++watch.unanswered;
      const long long waited =
          std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
      if (waited > watch.slowest) watch.slowest = waited;
      if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kHungMs, &result) &&
          result != 0 && !done) {
        ++watch.shutdownsAllowed;
      }
      if (SendMessageTimeoutW(memo, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kHungMs, &result) &&
          result > watch.longestLog) {
        watch.longestLog = result;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const Clock::time_point began = Clock::now();
  int clicks = 0, files = 0;
  {
    RunWatch run(window, {update, cancel, closeBox, update, cancel, closeBox});
    vcl::Application.SetAnswerInterval(0);
    form.Update.Click();
    vcl::Application.SetAnswerInterval(vcl::TApplication::kAnswerInterval);
    clicks = run.clicked;
    files = run.files;
    std::printf("the window answered between files %d of %d times, between chunks %d of %d times\n",
                run.fileSteps - run.fileMissed, run.fileSteps, run.chunkSteps - run.chunkMissed, run.chunkSteps);
    EXPECT_EQ(run.fileMissed, 0);
    EXPECT_EQ(run.chunkMissed, 0);
    EXPECT_GE(run.fileSteps + 1, static_cast<int>(course.needsUpdate.size()));
    EXPECT_GE(run.chunkSteps, 200) << "the big file's chunks";
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - began).count();
  done = true;
  watcher.join();
  vcl::Application.ProcessMessages();  // nothing of the clicks is left over
  std::printf("run of %zu files (%d opened): %.1f s, %d probes, %d unanswered within %u ms, slowest answer %lld ms\n",
              course.needsUpdate.size(), files, seconds, watch.probes, watch.unanswered, kHungMs, watch.slowest);

  EXPECT_EQ(clicks, 6) << "the run met fewer files than clicks";
  EXPECT_EQ(watch.unanswered, 0);
  EXPECT_EQ(watch.shutdownsAllowed, 0);
  EXPECT_GT(watch.longestLog, 0u) << "the log shows while the run goes on";
  DWORD_PTR allowed = 0;
  SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, kHungMs, &allowed);
  EXPECT_NE(allowed, 0u) << "after the run a shutdown may go on";

  // As a run without clicks: the window stays, one run, one box.
  ASSERT_TRUE(IsWindow(window));
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].caption, ui::messages::kEndedCaption);
  const std::vector<std::wstring> lines = form.Memo1.Lines();
  ASSERT_EQ(lines.size(), course.needsUpdate.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::wstring end = engine::log_texts::kConverted + std::to_wstring(i + 1) + engine::log_texts::kOrdinalEnd;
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

// TForm1 at the system's DPI: every control's rectangle and every font
// height is the form description's times DPI / 96. Run once per DPI
// (LogPixels of the prefix): NBR_EXPECT_DPI names the DPI that the run
// must see, and the window is saved as NBR_SHOT_DIR\window-DPI.bmp.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/screenshot.h"
#include "tests/vcl/real_input.h"
#include "ui/unit1_layout.h"
#include "ui/unit1.h"
#include "vcl/scaling.h"

namespace {

namespace layout = ui::layout;

int FontHeight(HFONT font) {
  LOGFONTW described = {};
  GetObjectW(font, sizeof described, &described);
  return described.lfHeight;
}

// Expects every control's rectangle, the client area and the fonts of
// `form` to be the form description's at `dpi`.
void ExpectScaledTo(const ui::TForm1& form, int dpi) {
  auto at = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  struct Case {
    const char* name;
    const vcl::TControl& control;
    vcl::Bounds bounds;
  };
  const Case cases[] = {
      {"Label3", form.Label3, layout::kLabel3.bounds},   {"Label4", form.Label4, layout::kLabel4.bounds},
      {"Label2", form.Label2, layout::kLabel2.bounds},   {"Label1", form.Label1, layout::kLabel1.bounds},
      {"Button1", form.Button1, layout::kButton1.bounds}, {"CancelBtn", form.CancelBtn, layout::kCancelBtn.bounds},
      {"Label5", form.Label5, layout::kLabel5.bounds},   {"backup", form.backup, layout::kBackup.bounds},
      {"Update", form.Update, layout::kUpdate.bounds},   {"Label6", form.Label6, layout::kLabel6.bounds},
      {"Label7", form.Label7, layout::kLabel7.bounds},   {"Memo1", form.Memo1, layout::kMemo1.bounds},
      {"Label8", form.Label8, layout::kLabel8.bounds},   {"QuitBtn", form.QuitBtn, layout::kQuitBtn.bounds},
  };
  for (const Case& c : cases) {
    RECT rect;
    GetWindowRect(c.control.Handle(), &rect);
    MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
    EXPECT_EQ(rect.left, at(c.bounds.left)) << c.name << " at " << dpi;
    EXPECT_EQ(rect.top, at(c.bounds.top)) << c.name << " at " << dpi;
    EXPECT_EQ(rect.right - rect.left, at(c.bounds.width)) << c.name << " at " << dpi;
    EXPECT_EQ(rect.bottom - rect.top, at(c.bounds.height)) << c.name << " at " << dpi;
  }
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, at(layout::kForm1.clientWidth)) << dpi;
  EXPECT_EQ(client.bottom, at(layout::kForm1.clientHeight)) << dpi;
  EXPECT_EQ(FontHeight(form.Font()), at(layout::kForm1.font.height)) << dpi;
  const auto fontOf = [](const vcl::TControl& control) {
    return reinterpret_cast<HFONT>(SendMessageW(control.Handle(), WM_GETFONT, 0, 0));
  };
  EXPECT_EQ(fontOf(form.Button1), form.Font()) << dpi;
  EXPECT_EQ(FontHeight(fontOf(form.Label5)), at(layout::kArrowFont.height)) << dpi;
  EXPECT_EQ(FontHeight(fontOf(form.Memo1)), at(layout::kForm1.font.height)) << dpi;
}

TEST(Dpi, ControlsAndFontsAreTheFormDescriptionTimesTheSystemDpi) {
  // As the program's manifest declares; Vista and later (XP scales no
  // program's windows, so has nothing to turn off).
  using SetDpiAware = BOOL(WINAPI*)();
  if (const auto setDpiAware = platform::SystemFunction<SetDpiAware>(L"user32.dll", "SetProcessDPIAware")) {
    setDpiAware();
  }
  const int dpi = vcl::SystemDpi();
  if (const char* expected = std::getenv("NBR_EXPECT_DPI")) {
    ASSERT_EQ(dpi, std::atoi(expected));
  }
  ui::TForm1 form;
  ExpectScaledTo(form, dpi);

  if (const char* shots = std::getenv("NBR_SHOT_DIR")) {
    form.Show();
    nbrtest::BringToFront(form.Handle());
    EXPECT_TRUE(nbrtest::WaitPainted(form.Handle(), 30, [] { vcl::Application.ProcessMessages(); }))
        << "the window shows painted";
    const std::string shot = std::string(shots) + "\\window-" + std::to_string(dpi) + ".bmp";
    EXPECT_TRUE(nbrtest::SaveBmp(nbrtest::CaptureWindow(form.Handle()), shot)) << shot;
  }
}


// Windows 8.1 and later tell a per-monitor aware window of its move to a
// monitor of another DPI, with the window rectangle that they suggest.
TEST(Dpi, AMoveToAMonitorOfAnotherDpiScalesTheWindowAgain) {
  ui::TForm1 form;
  for (const int dpi : {144, 96, 120}) {
    RECT frame = {0, 0, MulDiv(layout::kForm1.clientWidth, dpi, 96), MulDiv(layout::kForm1.clientHeight, dpi, 96)};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(form.Handle(), GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(form.Handle(), GWL_EXSTYLE)));
    OffsetRect(&frame, 40 - frame.left, 30 - frame.top);
    SendMessageW(form.Handle(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&frame));
    ExpectScaledTo(form, dpi);
    RECT window;
    GetWindowRect(form.Handle(), &window);
    EXPECT_EQ(window.left, 40) << dpi;
    EXPECT_EQ(window.top, 30) << dpi;
  }
}

}  // namespace

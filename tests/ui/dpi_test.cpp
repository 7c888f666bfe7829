// TForm1 at the system's DPI: every control's rectangle and every font
// height is the form description's times DPI / 96. Run once per DPI
// (LogPixels of the prefix): NBR_EXPECT_DPI names the DPI that the run
// must see, and the window is saved as NBR_SHOT_DIR\window-DPI.bmp.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "tests/vcl/real_input.h"
#include "ui/form1_layout.h"
#include "ui/unit1.h"
#include "vcl/scaling.h"

namespace {

namespace layout = ui::layout;

int FontHeight(HFONT font) {
  LOGFONTW described = {};
  GetObjectW(font, sizeof described, &described);
  return described.lfHeight;
}

// Saves the screen's picture of `window` as a 32-bit BMP.
void SaveBmp(HWND window, const std::string& path) {
  RECT rect;
  GetWindowRect(window, &rect);
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFOHEADER header = {sizeof header, width, height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screen, reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, &bits,
                                    nullptr, 0);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, width, height, screen, rect.left, rect.top, SRCCOPY);
  GdiFlush();
  const DWORD size = static_cast<DWORD>(width * height * 4);
  BITMAPFILEHEADER file = {0x4D42, static_cast<DWORD>(sizeof file + sizeof header + size), 0, 0,
                           static_cast<DWORD>(sizeof file + sizeof header)};
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(&file, sizeof file, 1, out);
    std::fwrite(&header, sizeof header, 1, out);
    std::fwrite(bits, size, 1, out);
    std::fclose(out);
  }
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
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
  auto at = [dpi](int pixels) { return MulDiv(pixels, dpi, 96); };
  ui::TForm1 form;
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
    EXPECT_EQ(rect.left, at(c.bounds.left)) << c.name;
    EXPECT_EQ(rect.top, at(c.bounds.top)) << c.name;
    EXPECT_EQ(rect.right - rect.left, at(c.bounds.width)) << c.name;
    EXPECT_EQ(rect.bottom - rect.top, at(c.bounds.height)) << c.name;
  }
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, at(layout::kForm1.clientWidth));
  EXPECT_EQ(client.bottom, at(layout::kForm1.clientHeight));
  EXPECT_EQ(FontHeight(form.Font()), at(layout::kForm1.font.height));
  const auto fontOf = [](const vcl::TControl& control) {
    return reinterpret_cast<HFONT>(SendMessageW(control.Handle(), WM_GETFONT, 0, 0));
  };
  EXPECT_EQ(FontHeight(fontOf(form.Label5)), at(layout::kArrowFont.height));
  EXPECT_EQ(FontHeight(fontOf(form.Memo1)), at(layout::kForm1.font.height));

  if (const char* shots = std::getenv("NBR_SHOT_DIR")) {
    form.Show();
    nbrtest::BringToFront(form.Handle());
    UpdateWindow(form.Handle());
    Sleep(200);
    vcl::Application.ProcessMessages();
    SaveBmp(form.Handle(), std::string(shots) + "\\window-" + std::to_string(dpi) + ".bmp");
  }
}

}  // namespace

// The component layer in real windows: the event boundary, the memo's
// lines, the tab order.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/log_texts.h"
#include "tests/vcl/fake_dialogs.h"
#include "tests/vcl/real_input.h"
#include "vcl/application.h"
#include "vcl/button.h"
#include "vcl/check_box.h"
#include "vcl/form.h"
#include "vcl/label.h"
#include "vcl/memo.h"

namespace {

const vcl::FormSettings kTestForm = {L"TVclTestForm", L"テスト", 0, 0, 300, 200, {L"Tahoma", -11, false}};

class TestForm : public vcl::TForm {
 public:
  TestForm() : vcl::TForm(kTestForm) { ApplyTabOrder(); }
  // Created in this order; the tab order differs on purpose.
  vcl::TButton Throwing{*this, {{10, 10, 80, 25}, L"例外", true, 2}};
  vcl::TLabel Caption{*this, {{10, 40, 80, 13}, L"A&B", false, nullptr}};
  vcl::TMemo Memo{*this, {{10, 60, 200, 60}, true, true, true, 0}};
  vcl::TCheckBox Box{*this, {{10, 130, 100, 17}, L"チェック", false, 1}};
  vcl::TButton Disabled{*this, {{120, 10, 80, 25}, L"無効", false, 3}};
};

TEST(EventBoundary, AnEscapingExceptionBecomesTheErrorBoxAndTheWindowStays) {
  nbrtest::FakeDialogs dialogs;
  vcl::Application.SetTitle(L"タイトル");
  TestForm form;
  int runs = 0;
  form.Throwing.OnClick = [&] {
    ++runs;
    throw std::runtime_error("\xE5\xA4\xB1\xE6\x95\x97");  // 失敗 in UTF-8
  };
  // A real click message, through the form's window procedure, twice.
  SendMessageW(form.Throwing.Handle(), BM_CLICK, 0, 0);
  SendMessageW(form.Throwing.Handle(), BM_CLICK, 0, 0);
  EXPECT_EQ(runs, 2);
  ASSERT_EQ(dialogs.boxes.size(), 2u);
  EXPECT_EQ(dialogs.boxes[0].text, L"失敗");
  EXPECT_EQ(dialogs.boxes[0].caption, L"タイトル");
  EXPECT_EQ(dialogs.boxes[0].kind, vcl::BoxKind::Error);
  EXPECT_TRUE(IsWindow(form.Handle()));

  vcl::Application.SetErrorDescriber([](const std::exception&) { return std::wstring(L"説明"); });
  SendMessageW(form.Throwing.Handle(), BM_CLICK, 0, 0);
  vcl::Application.SetErrorDescriber(nullptr);
  EXPECT_EQ(dialogs.boxes.back().text, L"説明");
}

TEST(Memo, HoldsLinesBeyondTheEditDefaultLimitAndEmpties) {
  TestForm form;
  EXPECT_TRUE(form.Memo.Lines().empty());
  // 2,000 lines of 40 characters: well past the edit control's default
  // limit of 30,000 characters.
  const std::wstring line = L"C:\\Program Files\\NBR\\a.htm" + std::wstring(engine::log_texts::kConverted);
  const std::wstring end = engine::log_texts::kOrdinalEnd;
  for (int i = 1; i <= 2000; ++i) form.Memo.AddLine(line + std::to_wstring(i) + end);
  const std::vector<std::wstring> lines = form.Memo.Lines();
  ASSERT_EQ(lines.size(), 2000u);
  EXPECT_EQ(lines.front(), line + L"1" + end);
  EXPECT_EQ(lines.back(), line + L"2000" + end);
  form.Memo.Clear();
  EXPECT_TRUE(form.Memo.Lines().empty());
  form.Memo.AddLine(L"");
  form.Memo.AddLine(L"x");
  EXPECT_EQ(form.Memo.Lines(), (std::vector<std::wstring>{L"", L"x"}));
}

TEST(Form, ClientSizeCaptionsAndTabOrder) {
  TestForm form;
  RECT client;
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client.right, 300);
  EXPECT_EQ(client.bottom, 200);
  wchar_t className[32];
  GetClassNameW(form.Handle(), className, 32);
  EXPECT_STREQ(className, L"TVclTestForm");
  EXPECT_EQ(form.Caption.Caption(), L"A&B");
  EXPECT_FALSE(form.Disabled.Enabled());
  EXPECT_FALSE(form.Box.Checked());
  form.Box.SetChecked(true);
  EXPECT_TRUE(form.Box.Checked());

  // Tab order 0 Memo, 1 Box, 2 Throwing, 3 Disabled; the disabled one is
  // passed over until it is enabled.
  form.Show();
  HWND window = form.Handle();
  auto next = [&](HWND from, bool back) { return GetNextDlgTabItem(window, from, back ? TRUE : FALSE); };
  EXPECT_EQ(next(form.Memo.Handle(), false), form.Box.Handle());
  EXPECT_EQ(next(form.Box.Handle(), false), form.Throwing.Handle());
  EXPECT_EQ(next(form.Throwing.Handle(), false), form.Memo.Handle());
  EXPECT_EQ(next(form.Memo.Handle(), true), form.Throwing.Handle());
  form.Disabled.SetEnabled(true);
  EXPECT_EQ(next(form.Throwing.Handle(), false), form.Disabled.Handle());
  EXPECT_EQ(GetFocus(), form.Memo.Handle());
}

TEST(Form, CloseDestroysTheWindow) {
  TestForm form;
  form.Close();
  EXPECT_EQ(form.Handle(), nullptr);
}

// Last: from here on the forms of this program are owned by the application
// window, and this form is the main form.
TEST(Application, TheTaskbarButtonBelongsToTheApplicationWindowCaptionedWithTheTitle) {
  vcl::Application.SetTitle(L"タイトル");
  vcl::Application.Initialize();
  HWND application = vcl::Application.Handle();
  ASSERT_NE(application, nullptr);
  vcl::Application.SetTitle(L"アプリケーションの題");
  auto* form = vcl::Application.CreateForm<TestForm>();
  vcl::Application.ShowMainForm();
  vcl::Application.ProcessMessages();

  // The taskbar shows a button for a visible top-level window that has no
  // owner and is no tool window, and for no owned window unless it asks.
  wchar_t caption[64] = {};
  GetWindowTextW(application, caption, 64);
  EXPECT_STREQ(caption, L"アプリケーションの題");
  EXPECT_TRUE(IsWindowVisible(application));
  EXPECT_EQ(GetWindow(application, GW_OWNER), nullptr);
  EXPECT_EQ(GetWindowLongPtrW(application, GWL_EXSTYLE) & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE), 0);
  EXPECT_NE(GetWindowLongPtrW(application, GWL_STYLE) & WS_MINIMIZEBOX, 0);
  RECT bounds;
  GetWindowRect(application, &bounds);
  EXPECT_EQ(bounds.right - bounds.left, 0);
  EXPECT_EQ(bounds.bottom - bounds.top, 0);
  EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), application);
  EXPECT_EQ(GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  GetWindowTextW(form->Handle(), caption, 64);
  EXPECT_STREQ(caption, L"テスト");

  // Minimise and restore from the taskbar button: the form goes and comes
  // back active, with the focus where it was.
  nbrtest::BringToFront(form->Handle());
  SetFocus(form->Box.Handle());
  SendMessageW(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  vcl::Application.ProcessMessages();
  EXPECT_TRUE(IsIconic(application));
  EXPECT_FALSE(IsWindowVisible(form->Handle()));
  SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
  vcl::Application.ProcessMessages();
  EXPECT_FALSE(IsIconic(application));
  EXPECT_TRUE(IsWindowVisible(form->Handle()));
  EXPECT_EQ(GetActiveWindow(), form->Handle());
  EXPECT_EQ(GetFocus(), form->Box.Handle());

  // The taskbar's close closes the main form.
  SendMessageW(application, WM_CLOSE, 0, 0);
  EXPECT_EQ(form->Handle(), nullptr);
  MSG quit;
  EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace

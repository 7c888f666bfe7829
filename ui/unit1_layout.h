// The form description of Form1: the window and each of its controls, as
// data. Positions and sizes are pixels of the client area; the tab order
// runs Button1, QuitBtn, Memo1, Update, CancelBtn, backup.
#pragma once

#include "vcl/button.h"
#include "vcl/check_box.h"
#include "vcl/form.h"
#include "vcl/label.h"
#include "vcl/memo.h"
#include "vcl/open_dialog.h"

namespace ui::layout {

// As in LOGFONT, a negative height is that of the characters without internal leading: 16 pixels
// at 96 DPI, or 12 points. Controls keep a pointer to this object, so it must outlive them.
inline constexpr vcl::FontSettings kArrowFont = {.name = L"ＭＳ ゴシック", .height = -16, .bold = true};

// The client area just holds the lowest control: QuitBtn ends at 293 + 28 = 321 of 322 pixels.
inline const vcl::FormSettings kForm1 = {
    .className = L"TForm1",
    .caption = L"ヌビレト　アップデート",
    .left = 0,
    .top = 0,
    .clientWidth = 453,
    .clientHeight = 322,
    .font = {.name = L"Tahoma", .height = -11, .bold = false},
};

// Top to bottom of the window; bounds are left, top, width, height.
inline const vcl::LabelSettings kLabel3 = {
    .bounds = {25, 8, 400, 25},
    .caption = L"『ヌビレト』のインストールフォルダのdefault.htmを指定してください。",
    .wordWrap = true,
    .font = nullptr,
};
// kLabel3 reaches down to 8 + 25 = 33, so the two labels share the pixel rows from 25 to 32.
inline const vcl::LabelSettings kLabel4 = {
    .bounds = {24, 25, 326, 25},
    .caption = L"既定の位置は「C:\\Program Files\\NBR\\default.htm」です。",
    .wordWrap = true,
    .font = nullptr,
};
inline const vcl::LabelSettings kLabel2 = {
    .bounds = {25, 50, 115, 13}, .caption = L"現在指定している位置：", .wordWrap = false, .font = nullptr};
// More than a display text: TForm1::InstallFolder reads this caption back as a path, so it is the
// place that is updated when the user picks no file.
inline const vcl::LabelSettings kLabel1 = {
    .bounds = {146, 50, 287, 13}, .caption = L"C:\\Program Files\\NBR\\default.htm", .wordWrap = false, .font = nullptr};
inline const vcl::ButtonSettings kButton1 = {
    .bounds = {134, 69, 131, 28}, .caption = L"ファイル指定", .enabled = true, .tabOrder = 0};
inline const vcl::ButtonSettings kCancelBtn = {
    .bounds = {312, 69, 131, 28}, .caption = L"キャンセル", .enabled = true, .tabOrder = 4};
inline const vcl::LabelSettings kLabel5 = {
    .bounds = {184, 96, 17, 16}, .caption = L"↓", .wordWrap = false, .font = &kArrowFont};
// Unticked at the start, so backups are kept only if the user asks for them. The caption tells the
// user the suffix, so it must change together with the backup names.
inline const vcl::CheckBoxSettings kBackup = {
    .bounds = {24, 115, 409, 17},
    .caption = L"元のファイルをバックアップ。(バックアップファイル名には「_V_1_0_0」が追加されます。）",
    .checked = false,
    .tabOrder = 5,
};
// Disabled until Button1Click has run its checks.
inline const vcl::ButtonSettings kUpdate = {
    .bounds = {134, 138, 131, 26}, .caption = L"アップデート", .enabled = false, .tabOrder = 3};
inline const vcl::LabelSettings kLabel6 = {
    .bounds = {184, 170, 17, 16}, .caption = L"↓", .wordWrap = false, .font = &kArrowFont};
inline const vcl::LabelSettings kLabel7 = {
    .bounds = {8, 192, 202, 13}, .caption = L"アップデート進行状況が下に表示されます。", .wordWrap = false, .font = nullptr};
inline const vcl::MemoSettings kMemo1 = {
    .bounds = {8, 211, 435, 54},
    .readOnly = true,
    .horizontalScrollBar = true,
    .wordWrap = true,
    .tabOrder = 2,
};
inline const vcl::LabelSettings kLabel8 = {
    .bounds = {184, 271, 17, 16}, .caption = L"↓", .wordWrap = false, .font = &kArrowFont};
// Disabled until an update has run to its end. Meanwhile Tab passes over it, from Button1 (0) on
// to Memo1 (2).
inline const vcl::ButtonSettings kQuitBtn = {
    .bounds = {134, 293, 131, 28}, .caption = L"終了", .enabled = false, .tabOrder = 1};

// The initial folder here is replaced in TForm1's constructor by the one from
// DefaultInstallFolder.
inline const vcl::OpenDialogSettings kOpenDialog1 = {
    .title = L"『ヌビレト』のインストールフォルダのdefault.htmを指定してください。",
    .fileName = L"default.htm",
    .filter = L"*.htm",
    .initialDir = L"C:\\Program Files\\NBR",
};

}  // namespace ui::layout

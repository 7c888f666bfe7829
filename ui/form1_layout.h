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

inline constexpr vcl::FontSettings kArrowFont = {L"ＭＳ ゴシック", -16, true};

inline const vcl::FormSettings kForm1 = {
    L"TForm1", L"ヌビレト　アップデート", 0, 0, 453, 322, {L"Tahoma", -11, false}};

// Top to bottom of the window.
//                                         left, top, width, height
inline const vcl::LabelSettings kLabel3 = {
    {25, 8, 400, 25}, L"『ヌビレト』のインストールフォルダのdefault.htmを指定してください。", true, nullptr};
inline const vcl::LabelSettings kLabel4 = {
    {24, 25, 326, 25}, L"既定の位置は「C:\\Program Files\\NBR\\default.htm」です。", true, nullptr};
inline const vcl::LabelSettings kLabel2 = {{25, 50, 115, 13}, L"現在指定している位置：", false, nullptr};
inline const vcl::LabelSettings kLabel1 = {
    {146, 50, 287, 13}, L"C:\\Program Files\\NBR\\default.htm", false, nullptr};
inline const vcl::ButtonSettings kButton1 = {{134, 69, 131, 28}, L"ファイル指定", true, 0};
inline const vcl::ButtonSettings kCancelBtn = {{312, 69, 131, 28}, L"キャンセル", true, 4};
inline const vcl::LabelSettings kLabel5 = {{184, 96, 17, 16}, L"↓", false, &kArrowFont};
inline const vcl::CheckBoxSettings kBackup = {
    {24, 115, 409, 17},
    L"元のファイルをバックアップ。(バックアップファイル名には「_V_1_0_0」が追加されます。）",
    false, 5};
inline const vcl::ButtonSettings kUpdate = {{134, 138, 131, 26}, L"アップデート", false, 3};
inline const vcl::LabelSettings kLabel6 = {{184, 170, 17, 16}, L"↓", false, &kArrowFont};
inline const vcl::LabelSettings kLabel7 = {
    {8, 192, 202, 13}, L"アップデート進行状況が下に表示されます。", false, nullptr};
//                                     bounds, read-only, horizontal scroll bar, word wrap, tab
inline const vcl::MemoSettings kMemo1 = {{8, 211, 435, 54}, true, true, true, 2};
inline const vcl::LabelSettings kLabel8 = {{184, 271, 17, 16}, L"↓", false, &kArrowFont};
inline const vcl::ButtonSettings kQuitBtn = {{134, 293, 131, 28}, L"終了", false, 1};

//                                           title, file name, filter, initial folder
inline const vcl::OpenDialogSettings kOpenDialog1 = {
    L"『ヌビレト』のインストールフォルダのdefault.htmを指定してください。", L"default.htm", L"*.htm",
    L"C:\\Program Files\\NBR"};

}  // namespace ui::layout

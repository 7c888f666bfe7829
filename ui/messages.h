// The captions and texts of the window's message boxes, and the program's
// title.
#pragma once

namespace ui::messages {

inline constexpr const wchar_t* kApplicationTitle = L"ヌビレトIE7-Vista対応版";

// The chosen folder lacks a marker file.
inline constexpr const wchar_t* kMissingFilesCaption = L"ファイル指定が間違っている可能性があります";
inline constexpr const wchar_t* kMissingFilesText =
    L"指定されたファイルがあるフォルダには、『ヌビレト』のファイルのいくつかがありません。"
    L"ファイル指定に間違いがないかどうか確認してください。";

// The folder is complete but its version marker names no old version.
inline constexpr const wchar_t* kUpdatedCaption = L"アップデート済み";
inline constexpr const wchar_t* kUpdatedText =
    L"すでにアップデートされているようです。前回のアップデートが不完全のときは、"
    L"そのままアップデート処理を行ってください。";

// An update run has ended.
inline constexpr const wchar_t* kEndedCaption = L"アップデート終了";
inline constexpr const wchar_t* kEndedText = L"アップデートが終了しました。";

// Shown by Windows to a user who shuts down or logs off during a run.
inline constexpr const wchar_t* kRunningReason = L"アップデート中です。終わるまでお待ちください。";

}  // namespace ui::messages

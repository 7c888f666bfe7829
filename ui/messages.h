// The captions and texts of the window's message boxes, its error box and
// its log file, and the program's title. The form's own captions are in
// ui/unit1_layout.h, the texts of the progress log's lines in
// engine/log_texts.h.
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

// The error box for an I/O error that ended a handler (ui/error_text.h):
// what could not be done, then one line each for the file, the temporary,
// the system's reason and the code.
inline constexpr const wchar_t* kCannotOpen = L"ファイルを開けませんでした。";
inline constexpr const wchar_t* kCannotCreate = L"ファイルを作成できませんでした。";
inline constexpr const wchar_t* kCannotRead = L"ファイルを読み込めませんでした。";
inline constexpr const wchar_t* kCannotWrite = L"ファイルに書き込めませんでした。";
inline constexpr const wchar_t* kCannotFlush = L"ファイルの内容をディスクに書き出せませんでした。";
inline constexpr const wchar_t* kCannotRename = L"ファイルの名前を変更できませんでした。";
inline constexpr const wchar_t* kCannotHandle = L"ファイルを扱えませんでした。";
inline constexpr const wchar_t* kErrorFile = L"ファイル：";
inline constexpr const wchar_t* kErrorTemporary = L"一時ファイル：";
inline constexpr const wchar_t* kErrorReason = L"理由：";
inline constexpr const wchar_t* kErrorCode = L"エラー コード：";

// Shown by Windows to a user who shuts down or logs off during a run.
inline constexpr const wchar_t* kRunningReason = L"アップデート中です。終わるまでお待ちください。";

// A run from the command line (ui/command_line.h): the usage box (its
// lines for each switch and each exit code are in ui/switches.h), the box
// for a bad command line, and the log file's closing line.
inline constexpr const wchar_t* kUsageIntro =
    L"『ヌビレト』を 1.0.2 にアップデートします。管理者が配布ツールやスクリプトから、"
    L"ウィンドウを操作せずに実行するためのスイッチです。";
inline constexpr const wchar_t* kUsageProgram = L"NBRUpdate.exe";  // the synopsis's start
inline constexpr const wchar_t* kUsageOr = L" または ";  // between a switch's name and its alias
inline constexpr const wchar_t* kUsageExitCodes = L"終了コード：";

// Before the bad argument, in the box and in the log.
inline constexpr const wchar_t* kBadCommandLine = L"コマンドラインが正しくありません：";
inline constexpr const wchar_t* kLogNotWritable = L"ログ ファイルに書き込めません：";

// A second start while a copy runs, in another session too: the box of a
// start without switches (a start with switches answers 1618).
inline constexpr const wchar_t* kAnotherCopyText =
    L"NBRUpdate.exe はすでに実行中です（別のユーザーのセッションで実行中のこともあります）。"
    L"終わってから、もう一度実行してください。";

// The closing line of the log: "結果：", the outcome (which one for which
// exit code: ui/switches.h), then the folder and the counts in parentheses.
inline constexpr const wchar_t* kResult = L"結果：";
inline constexpr const wchar_t* kResultUpdated = L"アップデートが終了しました。";
inline constexpr const wchar_t* kResultAlreadyUpdated = L"すでにアップデートされていました。";
inline constexpr const wchar_t* kResultNotInstallFolder =
    L"フォルダに『ヌビレト』のファイルのいくつかがありません。何も変更していません。";
inline constexpr const wchar_t* kResultNoFolder = L"フォルダがありません。何も変更していません。";
inline constexpr const wchar_t* kResultFolderUnspelled =
    L"フォルダ名に、このシステムの文字コードで表せない文字があるため扱えません。何も変更していません。";
inline constexpr const wchar_t* kResultBadCommandLine = L"コマンドラインが正しくありません。何も変更していません。";
inline constexpr const wchar_t* kResultFailedFiles =
    L"アップデートが終了しましたが、変換できなかったファイルがあります。";
inline constexpr const wchar_t* kResultIoError =
    L"エラーのためアップデートを中止しました。ver.txt は書き換えていません。";
inline constexpr const wchar_t* kResultUndone = L"アップデートを元に戻しました。";
inline constexpr const wchar_t* kResultUndoFailedFiles =
    L"アップデートを元に戻しましたが、元に戻せなかったファイルがあります（そのファイルとバックアップはそのままです）。";
inline constexpr const wchar_t* kResultUndoIoError = L"エラーのため、アップデートを元に戻す処理を中止しました。";
inline constexpr const wchar_t* kResultNothingToUndo =
    L"元に戻せるものがありません（バックアップも ver.txt の元の内容もありません）。1.0.2 のままです。";
inline constexpr const wchar_t* kVersionNotRestored =
    L"ver.txt は元の内容のバックアップがないため、そのままです。";
inline constexpr const wchar_t* kResultNotNeeded = L"アップデートの必要はありません。";
inline constexpr const wchar_t* kResultNeeded = L"アップデートが必要です。";
inline constexpr const wchar_t* kFolder = L"（フォルダ：";
inline constexpr const wchar_t* kConverted = L"、変換 ";
inline constexpr const wchar_t* kDue = L"、アップデートが必要なファイル ";
inline constexpr const wchar_t* kRestored = L"、元に戻したファイル ";
inline constexpr const wchar_t* kFailed = L" 件、失敗 ";
inline constexpr const wchar_t* kExitCode = L" 件、終了コード ";
inline constexpr const wchar_t* kEnd = L"）";

}  // namespace ui::messages

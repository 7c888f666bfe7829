// What a run from the command line can be told and what it answers: the
// record that ParseArguments fills (CommandLine), every switch (its names,
// what it takes, what it sets, its line in the usage box) and every exit
// code (its line in the usage box, what the log's closing line calls it).
// The parser, the usage box, the closing line and the test of
// docs/deploy.md and docs/deploy.ja.md read these tables; a new switch is
// its row here (with its field in CommandLine), the code that acts on it,
// its test and its row in both documents, as is a new exit code.
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "ui/messages.h"

namespace ui {

// From loudest to quietest: of the display switches given, the quietest
// wins, in any order.
enum class Display {
  Window,      // no switch: the window shows the run, a bad command line and /? show a box
  Silent,      // /SILENT: the window shows the run, no box ever
  VerySilent,  // /VERYSILENT: no window and no box at all
};

struct CommandLine {
  Display display = Display::Window;
  bool help = false;                   // /? or /HELP
  std::optional<std::wstring> folder;  // /DIR, its trailing separators dropped
  bool backup = false;                 // /BACKUP
  std::optional<std::wstring> log;     // /LOG
  bool check = false;                  // /CHECK
  bool undo = false;                   // /UNDO
  std::wstring error;                  // the first bad argument; empty when all are good
};

// What a switch takes after its name.
enum class SwitchValue {
  None,    // nothing: a switch with "=" is a bad argument
  Text,    // "=" and a text that is not empty
  Folder,  // "=" and a folder: every trailing "\" or "/" is dropped, and what is left may not be empty
};

// How the usage box's first line shows a switch.
enum class Synopsis {
  Alone,    // in brackets of its own: [/BACKUP]
  OrNext,   // in one pair of brackets with the next switch: [/CHECK | /UNDO]
  Omitted,  // not at all (/?)
};

struct Switch {
  const wchar_t* name;             // in capitals; read in any letter case
  const wchar_t* alias = nullptr;  // a second name of the same switch, or null
  SwitchValue value = SwitchValue::None;
  const wchar_t* placeholder = nullptr;  // with a value: the value as the usage box shows it
  // What the switch sets, one of the three: a flag, its value, or the
  // display.
  bool CommandLine::*flag = nullptr;
  std::optional<std::wstring> CommandLine::*text = nullptr;
  Display display = Display::Window;
  Synopsis synopsis = Synopsis::Alone;
  const wchar_t* usage = nullptr;  // its line in the usage box, after the switch and a tab
};

// Every switch, in the usage box's order.
inline constexpr Switch kSwitches[] = {
    {.name = L"VERYSILENT",
     .display = Display::VerySilent,
     .synopsis = Synopsis::OrNext,
     .usage = L"ウィンドウもメッセージも一切表示しません。"},
    {.name = L"SILENT",
     .display = Display::Silent,
     .usage = L"進行状況のウィンドウだけを表示し、メッセージは表示せず、終了すると閉じます。"},
    {.name = L"DIR",
     .value = SwitchValue::Folder,
     .placeholder = L"フォルダ",
     .text = &CommandLine::folder,
     .usage = L"『ヌビレト』のインストールフォルダ。省略時は C:\\Program Files\\NBR。"
              L"そこになく、64 ビット版 Windows の C:\\Program Files (x86)\\NBR にあるときはそちら。"},
    {.name = L"BACKUP",
     .flag = &CommandLine::backup,
     .usage = L"元のファイルをバックアップします（ファイル名に「_v1_0_0」が追加されます）。"},
    {.name = L"LOG",
     .value = SwitchValue::Text,
     .placeholder = L"ファイル",
     .text = &CommandLine::log,
     .usage = L"進行状況と結果をこのファイルに書き出します（UTF-8）。"},
    {.name = L"CHECK",
     .flag = &CommandLine::check,
     .synopsis = Synopsis::OrNext,
     .usage = L"何も変更せず、アップデートが必要かどうかを調べます。"},
    {.name = L"UNDO",
     .flag = &CommandLine::undo,
     .usage = L"バックアップからアップデートを元に戻します。アップデート後に変更されたファイルはそのままです。"},
    {.name = L"?",
     .alias = L"HELP",
     .flag = &CommandLine::help,
     .synopsis = Synopsis::Omitted,
     .usage = L"この説明を表示します。"},
};

// True when `row` sets exactly one thing, and what it takes: a value goes
// into a text, a switch without one sets a flag or the display.
constexpr bool SetsOneThing(const Switch& row) {
  if (row.value != SwitchValue::None) {
    return row.text != nullptr && row.placeholder != nullptr && row.flag == nullptr && row.display == Display::Window;
  }
  return row.text == nullptr && row.placeholder == nullptr && (row.flag != nullptr) != (row.display != Display::Window);
}
static_assert(std::all_of(std::begin(kSwitches), std::end(kSwitches), SetsOneThing));

// Returns the row of the switch named `name` (in capitals, its name or its
// alias), or null when there is none.
const Switch* FindSwitch(std::wstring_view name);

// The program's exit codes, as deployment tools read them.
enum ExitCode : int {
  kExitDone = 0,               // the course is at 1.0.2; with /CHECK, nothing needs the update
  kExitBadCommandLine = 1,     // an unknown switch, a missing value, a log that cannot be written
  kExitNotInstallFolder = 2,   // a marker file is missing: nothing was changed
  kExitFailedFiles = 3,        // failure lines: some files could not be converted; ver.txt was written
  kExitIoError = 4,            // an I/O error ended the run; ver.txt was not written
  kExitNothingToUndo = 5,      // with /UNDO: no backup and no copy of ver.txt; the course stays at 1.0.2
  kExitUpdateNeeded = 20,      // with /CHECK: the update is needed
  kExitAnotherCopy = 1618,     // another copy of the program is running
};

// What an exit code means: its line in the usage box, and the outcome that
// the log's closing line names for it after each kind of run (null: that of
// an I/O error, as for a code that is not in the table; no undo ends with
// 20).
struct ExitCodeMeaning {
  ExitCode code;
  const wchar_t* usage;             // after the code and a tab
  const wchar_t* update = nullptr;  // for kExitDone, an update done now (ClosingLine's `wasOld`)
  const wchar_t* check = nullptr;
  const wchar_t* undo = nullptr;
};

// Every exit code, in the usage box's order.
inline constexpr ExitCodeMeaning kExitCodes[] = {
    {.code = kExitDone,
     .usage = L"1.0.2 になっています（今回アップデートした、またはすでにアップデート済み）。"
              L"/CHECK では、アップデートの必要はありません。/UNDO では、すべて元に戻しました。",
     .update = messages::kResultUpdated,
     .check = messages::kResultNotNeeded,
     .undo = messages::kResultUndone},
    {.code = kExitBadCommandLine,
     .usage = L"コマンドラインが正しくありません（不明なスイッチ、値がない、ログ ファイルに書き込めない）。",
     .update = messages::kResultBadCommandLine,
     .check = messages::kResultBadCommandLine,
     .undo = messages::kResultBadCommandLine},
    {.code = kExitNotInstallFolder,
     .usage = L"フォルダに『ヌビレト』のファイルのいくつかがありません。何も変更していません。",
     .update = messages::kResultNotInstallFolder,
     .check = messages::kResultNotInstallFolder,
     .undo = messages::kResultNotInstallFolder},
    {.code = kExitFailedFiles,
     .usage = L"変換できなかったファイルがあります。ver.txt は書き換えました。"
              L"/UNDO では、元に戻せなかったファイルがあります。",
     .update = messages::kResultFailedFiles,
     .check = messages::kResultFailedFiles,
     .undo = messages::kResultUndoFailedFiles},
    {.code = kExitIoError,
     .usage = L"入出力エラーのため中止しました。ver.txt は書き換えていません。",
     .update = messages::kResultIoError,
     .check = messages::kResultIoError,
     .undo = messages::kResultUndoIoError},
    {.code = kExitNothingToUndo,
     .usage = L"/UNDO で、元に戻せるバックアップがありません（/BACKUP なしでアップデートした後など）。1.0.2 のままです。",
     .undo = messages::kResultNothingToUndo},
    {.code = kExitUpdateNeeded,
     .usage = L"/CHECK で、アップデートが必要です。",
     .update = messages::kResultNeeded,
     .check = messages::kResultNeeded},
    // A second copy leaves the log alone: no closing line.
    {.code = kExitAnotherCopy, .usage = L"別の NBRUpdate.exe が実行中です。しばらくしてから実行し直してください。"},
};

// Returns the meaning of `code`, or null for a code that the program never
// answers.
const ExitCodeMeaning* FindExitCode(int code);

// Returns the usage box's text: what the switches are for, the synopsis,
// one line for each switch and one for each exit code, the lines separated
// by CR LF.
std::wstring UsageText();

}  // namespace ui

// The command line of an unattended run, for the administrators' deployment
// tools. Without arguments the program is the window alone.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

enum class Display {
  Window,      // no switch: the window shows the run, a bad command line and /? show a box
  Silent,      // /SILENT: the window shows the run, no box ever
  VerySilent,  // /VERYSILENT: no window and no box at all
};

// The name of every switch that ParseArguments reads, as the usage box and
// docs/deploy.md list them.
inline constexpr const wchar_t* kSwitchNames[] = {L"VERYSILENT", L"SILENT", L"DIR", L"BACKUP", L"LOG",
                                                  L"CHECK",      L"UNDO",   L"?",   L"HELP"};

struct CommandLine {
  Display display = Display::Window;
  bool help = false;                   // /? or /HELP
  std::optional<std::wstring> folder;  // /DIR, a trailing "\" dropped
  bool backup = false;                 // /BACKUP
  std::optional<std::wstring> log;     // /LOG
  bool check = false;                  // /CHECK
  bool undo = false;                   // /UNDO
  std::wstring error;                  // the first bad argument; empty when all are good
};

// Returns the arguments of `commandLine` (as GetCommandLineW gives it)
// after the program's name. Arguments are separated by spaces and tabs; a
// double quote starts or ends a quoted part, in which spaces count, and is
// dropped; a backslash is always itself, so that /DIR="C:\Course\" ends
// where the quote does.
std::vector<std::wstring> SplitArguments(std::wstring_view commandLine);

// Reads the switches in `arguments`: each starts with "/" or "-", its name
// in any letter case; /DIR and /LOG take a value after "=" that is not
// empty; the others take none. A later switch of the same name wins, and
// /VERYSILENT wins over /SILENT in any order. An
// argument that is none of these, or lacks its value, goes into `error`
// (the first such), the others being read all the same; so does /UNDO
// beside /CHECK or /BACKUP, which it cannot honour.
CommandLine ParseArguments(const std::vector<std::wstring>& arguments);

}  // namespace ui

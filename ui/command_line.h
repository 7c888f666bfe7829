// The command line of an unattended run, for the administrators' deployment
// tools. Without arguments the program is the window alone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ui/switches.h"

namespace ui {

// Returns the arguments of `commandLine` (as GetCommandLineW gives it)
// after the program's name. Arguments are separated by spaces and tabs; a
// double quote starts or ends a quoted part, in which spaces count, and is
// dropped; a backslash is always itself, so that /DIR="C:\Course\" ends
// where the quote does.
std::vector<std::wstring> SplitArguments(std::wstring_view commandLine);

// Reads the switches in `arguments` as kSwitches describes them: each
// starts with "/" or "-", its name in any letter case; a switch that takes
// a value (/DIR, /LOG) takes it after "=", the others take none. A later
// switch of the same name wins, and /VERYSILENT wins over /SILENT in any
// order. An argument that is none of these, or lacks its value, goes into
// `error` (the first such), the others being read all the same; so does
// /UNDO beside /CHECK or /BACKUP, which it cannot honour.
CommandLine ParseArguments(const std::vector<std::wstring>& arguments);

}  // namespace ui

// The program started with arguments: the run that the command line asks
// for, with the window under /SILENT (and without a display switch) and
// without any window under /VERYSILENT.
#pragma once

#include "ui/command_line.h"

namespace ui {

// Runs what `line` asks for and returns the program's exit code (ExitCode):
//   - a bad argument: kExitBadCommandLine, noted in the log when /LOG came
//     before it could be read, with the closing line; a box with the usage
//     unless /SILENT or /VERYSILENT;
//   - /? or /HELP: a box with the usage, unless /VERYSILENT; kExitDone;
//   - another copy running: kExitAnotherCopy, the log left alone; a box
//     that says so unless /SILENT or /VERYSILENT;
//   - a log that cannot be written (RunLog::Open, its folders created
//     first): kExitBadCommandLine, nothing changed, the reason on standard
//     error;
//   - else RunUnattended on /DIR (the install folder of folder +
//     "\default.htm"; not spelled where the ANSI code page lacks one of its
//     characters), or on DefaultInstallFolder(); /UNDO takes the update back.
int RunCommandLine(const CommandLine& line);

}  // namespace ui

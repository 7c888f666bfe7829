#include "ui/command_line.h"

namespace ui {
namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }

// ASCII letters only: the switches' names are ASCII.
std::wstring Upper(std::wstring_view text) {
  std::wstring upper(text);
  for (wchar_t& c : upper) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return upper;
}

}  // namespace

std::vector<std::wstring> SplitArguments(std::wstring_view commandLine) {
  std::vector<std::wstring> arguments;
  std::size_t i = 0;
  bool first = true;
  while (true) {
    while (i < commandLine.size() && IsBlank(commandLine[i])) ++i;
    if (i >= commandLine.size()) break;
    std::wstring argument;
    bool quoted = false;
    for (; i < commandLine.size() && (quoted || !IsBlank(commandLine[i])); ++i) {
      if (commandLine[i] == L'"') {
        quoted = !quoted;
      } else {
        argument += commandLine[i];
      }
    }
    if (!first) arguments.push_back(std::move(argument));
    first = false;
  }
  return arguments;
}

CommandLine ParseArguments(const std::vector<std::wstring>& arguments) {
  CommandLine line;
  for (const std::wstring& argument : arguments) {
    const bool isSwitch = !argument.empty() && (argument[0] == L'/' || argument[0] == L'-');
    const std::size_t equals = argument.find(L'=');
    const std::wstring name = isSwitch ? Upper(std::wstring_view(argument).substr(1, equals - 1)) : L"";
    const bool hasValue = equals != std::wstring::npos;
    const std::wstring value = hasValue ? argument.substr(equals + 1) : L"";
    bool good = isSwitch;
    if (name == L"DIR" || name == L"LOG") {
      good = !value.empty();
      std::wstring text = value;
      if (name == L"DIR") {
        if (!text.empty() && text.back() == L'\\') text.pop_back();
        good = good && !text.empty();
        if (good) line.folder = text;
      } else if (good) {
        line.log = text;
      }
    } else if (hasValue) {
      good = false;
    } else if (name == L"VERYSILENT") {
      line.display = Display::VerySilent;
    } else if (name == L"SILENT") {
      if (line.display != Display::VerySilent) line.display = Display::Silent;
    } else if (name == L"BACKUP") {
      line.backup = true;
    } else if (name == L"CHECK") {
      line.check = true;
    } else if (name == L"UNDO") {
      line.undo = true;
    } else if (name == L"?" || name == L"HELP") {
      line.help = true;
    } else {
      good = false;
    }
    if (!good && line.error.empty()) line.error = argument;
  }
  if (line.undo && (line.check || line.backup) && line.error.empty()) line.error = L"/UNDO";
  return line;
}

}  // namespace ui

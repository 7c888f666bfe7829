/*
 * Turns the raw command line into settings in two steps: SplitArguments cuts it into words with
 * the quotes removed, and ParseArguments looks up each word that starts like a switch and stores
 * its effect through the member pointers of the row found. Neither keeps state between calls, and
 * a bad word does not stop the reading.
 */
#include "ui/command_line.h"

#include <algorithm>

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
    // A quote may open in mid-word: /DIR="C:\My Course" /CHECK gives /DIR=C:\My Course and /CHECK.
    // An unclosed quote runs to the end.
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
    // Without "=", equals - 1 is still huge and substr stops at the end: /check gives CHECK,
    // /dir=C:\X gives DIR.
    const Switch* row = isSwitch ? FindSwitch(Upper(std::wstring_view(argument).substr(1, equals - 1))) : nullptr;
    const bool hasValue = equals != std::wstring::npos;
    bool good = row != nullptr;
    if (good && row->value == SwitchValue::None) {
      good = !hasValue;
      if (good && row->flag != nullptr) line.*row->flag = true;
      // Relies on the order of the display values: the one that must win has to compare greater.
      if (good) line.display = std::max(line.display, row->display);
    } else if (good) {
      std::wstring value = hasValue ? argument.substr(equals + 1) : L"";
      if (row->value == SwitchValue::Folder) {
        while (!value.empty() && (value.back() == L'\\' || value.back() == L'/')) value.pop_back();
      }
      // Tested after the trimming, so a folder of slashes alone counts as no value.
      good = !value.empty();
      if (good) line.*row->text = std::move(value);
    }
    if (!good && line.error.empty()) line.error = argument;
  }
  if (line.undo && (line.check || line.backup) && line.error.empty()) line.error = L"/UNDO";
  return line;
}

}  // namespace ui

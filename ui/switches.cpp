/*
 * Finds rows in the switch and exit code tables and builds the usage text from the same tables.
 * SynopsisLine and UsageText both write a switch through Spelled, so it reads alike in both
 * places. The lookups return pointers into constant tables, which the caller must not free.
 */
#include "ui/switches.h"

namespace ui {
namespace {

// "/NAME", with the value as the usage shows it: /DIR="フォルダ".
std::wstring Spelled(const Switch& row) {
  std::wstring text = std::wstring(L"/") + row.name;
  if (row.placeholder != nullptr) text += std::wstring(L"=\"") + row.placeholder + L"\"";
  return text;
}

// "NBRUpdate.exe [/VERYSILENT | /SILENT] [/DIR="フォルダ"] ...".
std::wstring SynopsisLine() {
  std::wstring line = messages::kUsageProgram;
  bool open = false;
  for (const Switch& row : kSwitches) {
    if (row.synopsis == Synopsis::Omitted) continue;
    // `open` carries a bracket over to the next row: " [/VERYSILENT", then " | /SILENT" and "]".
    // An OrNext row needs a later row that is not Omitted to close its bracket.
    line += open ? L" | " : L" [";
    line += Spelled(row);
    open = row.synopsis == Synopsis::OrNext;
    if (!open) line += L"]";
  }
  return line;
}

}  // namespace

const Switch* FindSwitch(std::wstring_view name) {
  for (const Switch& row : kSwitches) {
    if (name == row.name || (row.alias != nullptr && name == row.alias)) return &row;
  }
  return nullptr;
}

const ExitCodeMeaning* FindExitCode(int code) {
  for (const ExitCodeMeaning& meaning : kExitCodes) {
    if (meaning.code == code) return &meaning;
  }
  return nullptr;
}

std::wstring UsageText() {
  std::wstring text = messages::kUsageIntro;
  text += L"\r\n\r\n" + SynopsisLine() + L"\r\n\r\n";
  for (const Switch& row : kSwitches) {
    text += Spelled(row);
    if (row.alias != nullptr) text += messages::kUsageOr + std::wstring(L"/") + row.alias;
    text += std::wstring(L"\t") + row.usage + L"\r\n";
  }
  text += std::wstring(L"\r\n") + messages::kUsageExitCodes;
  for (const ExitCodeMeaning& meaning : kExitCodes) {
    text += L"\r\n" + std::to_wstring(meaning.code) + L"\t" + meaning.usage;
  }
  return text;
}

}  // namespace ui

// docs/deploy.md against the program: the switches of its table and the
// codes of its exit-code table are exactly those of ui/switches.h, the
// parser reads each switch, and the usage box names it.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/support/file_bytes.h"
#include "ui/command_line.h"
#include "ui/switches.h"

namespace {

// The rows of the table under the heading `heading` ("## Switches"): each
// line from the heading to the next heading that starts with "|".
std::vector<std::string> TableRows(const std::string& document, const std::string& heading) {
  std::vector<std::string> rows;
  const std::size_t start = document.find("\n" + heading + "\n");
  EXPECT_NE(start, std::string::npos) << heading;
  if (start == std::string::npos) return rows;
  for (std::size_t at = document.find('\n', start + 1) + 1; at < document.size();) {
    const std::size_t end = std::min(document.find('\n', at), document.size());
    const std::string line = document.substr(at, end - at);
    if (line.compare(0, 3, "## ") == 0) break;
    if (line.compare(0, 1, "|") == 0 && line.compare(0, 3, "|--") != 0) rows.push_back(line);
    at = end + 1;
  }
  if (!rows.empty()) rows.erase(rows.begin());  // the header
  return rows;
}

// The first cell of `row`, between the first two "|".
std::string FirstCell(const std::string& row) {
  const std::size_t end = row.find('|', 1);
  return row.substr(1, end - 1);
}

TEST(DeployDocument, ListsExactlyTheProgramsSwitchesAndExitCodes) {
  const std::string document = nbrtest::ReadBytes(NBR_DEPLOY_DOC);
  ASSERT_GT(document.size(), 1000u);

  std::set<std::wstring> documented;
  for (const std::string& row : TableRows(document, "## Switches")) {
    // Each switch in backquotes: `/NAME` or `/NAME="value"`.
    const std::string cell = FirstCell(row);
    for (std::size_t at = cell.find("`/"); at != std::string::npos; at = cell.find("`/", at + 1)) {
      const std::size_t end = cell.find_first_of("=`", at + 2);
      documented.insert(std::wstring(cell.begin() + at + 2, cell.begin() + end));
    }
  }
  std::set<std::wstring> program;
  for (const ui::Switch& option : ui::kSwitches) {
    for (const wchar_t* name : {option.name, option.alias}) {
      if (name == nullptr) continue;
      program.insert(name);
      const std::wstring argument = std::wstring(L"/") + name;
      const bool takesValue = option.value != ui::SwitchValue::None;
      EXPECT_TRUE(ui::ParseArguments({takesValue ? argument + L"=x" : argument}).error.empty())
          << "the program reads /" << std::string(argument.begin() + 1, argument.end());
      EXPECT_NE(ui::UsageText().find(argument), std::wstring::npos) << "the usage names it";
    }
  }
  EXPECT_EQ(documented, program);

  std::set<int> codes;
  for (const std::string& row : TableRows(document, "## Exit codes")) codes.insert(std::stoi(FirstCell(row)));
  std::set<int> answered;
  for (const ui::ExitCodeMeaning& meaning : ui::kExitCodes) answered.insert(meaning.code);
  EXPECT_EQ(codes, answered);
}

}  // namespace

// docs/deploy.md and its Japanese edition docs/deploy.ja.md against the
// program: in each, the switches of its table and the codes of its
// exit-code table are exactly those of ui/switches.h, and every switch that
// a command gives the program is one of them; the parser reads each
// switch, and the usage box names it; the Japanese edition's commands and
// scripts are the English edition's, block for block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "ui/command_line.h"
#include "ui/switches.h"

namespace {

struct Edition {
  const char* path;
  const char* switchesHeading;
  const char* exitCodesHeading;
};

const Edition kEditions[] = {
    {NBR_DEPLOY_DOC, "## Switches", "## Exit codes"},
    {NBR_DEPLOY_DOC_JA, "## スイッチ", "## 終了コード"},
};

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

// The text of each fenced code block of `document`, in order, with its
// opening line ("```bat").
std::vector<std::string> CodeBlocks(const std::string& document) {
  std::vector<std::string> blocks;
  for (std::size_t at = document.find("\n```"); at != std::string::npos;) {
    const std::size_t close = document.find("\n```\n", at + 4);
    if (close == std::string::npos) break;
    blocks.push_back(document.substr(at + 1, close - at));
    at = document.find("\n```", close + 5);
  }
  return blocks;
}

// Every switch of the program, by each of its names.
std::set<std::wstring> ProgramSwitches() {
  std::set<std::wstring> names;
  for (const ui::Switch& option : ui::kSwitches) {
    for (const wchar_t* name : {option.name, option.alias}) {
      if (name != nullptr) names.insert(name);
    }
  }
  return names;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

TEST(DeployDocument, TheProgramReadsAndShowsEachOfItsSwitches) {
  for (const ui::Switch& option : ui::kSwitches) {
    for (const wchar_t* name : {option.name, option.alias}) {
      if (name == nullptr) continue;
      const std::wstring argument = std::wstring(L"/") + name;
      const bool takesValue = option.value != ui::SwitchValue::None;
      EXPECT_TRUE(ui::ParseArguments({takesValue ? argument + L"=x" : argument}).error.empty())
          << "the program reads " << Narrow(argument);
      EXPECT_NE(ui::UsageText().find(argument), std::wstring::npos) << "the usage names " << Narrow(argument);
    }
  }
}

TEST(DeployDocument, EachEditionListsExactlyTheProgramsSwitchesAndExitCodes) {
  std::set<int> answered;
  for (const ui::ExitCodeMeaning& meaning : ui::kExitCodes) answered.insert(meaning.code);
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.path);
    const std::string document = nbrtest::ReadBytes(edition.path);
    ASSERT_GT(document.size(), 1000u);

    std::set<std::wstring> documented;
    for (const std::string& row : TableRows(document, edition.switchesHeading)) {
      // Each switch in backquotes: `/NAME` or `/NAME="value"`.
      const std::string cell = FirstCell(row);
      for (std::size_t at = cell.find("`/"); at != std::string::npos; at = cell.find("`/", at + 1)) {
        const std::size_t end = cell.find_first_of("=`", at + 2);
        documented.insert(std::wstring(cell.begin() + at + 2, cell.begin() + end));
      }
    }
    EXPECT_EQ(documented, ProgramSwitches());

    std::set<int> codes;
    for (const std::string& row : TableRows(document, edition.exitCodesHeading)) {
      codes.insert(std::stoi(FirstCell(row)));
    }
    EXPECT_EQ(codes, answered);
  }
}

// A command that starts the program ("NBRUpdate.exe /VERYSILENT ...", in a
// block or in the text) gives it only its own switches: a misspelt one
// would end such a run with exit code 1.
TEST(DeployDocument, EveryCommandGivesTheProgramOnlyItsSwitches) {
  const std::set<std::wstring> program = ProgramSwitches();
  for (const Edition& edition : kEditions) {
    SCOPED_TRACE(edition.path);
    const std::string document = nbrtest::ReadBytes(edition.path);
    std::size_t commands = 0;
    for (std::size_t line = 0; line < document.size();) {
      const std::size_t end = std::min(document.find('\n', line), document.size());
      const std::string text = document.substr(line, end - line);
      line = end + 1;
      const std::size_t exe = text.find("NBRUpdate.exe\" /") != std::string::npos ? text.find("NBRUpdate.exe\" /")
                                                                                 : text.find("NBRUpdate.exe /");
      if (exe == std::string::npos) continue;
      ++commands;
      for (std::size_t at = text.find(" /", exe); at != std::string::npos; at = text.find(" /", at + 1)) {
        const std::size_t nameEnd = text.find_first_of("=\" `", at + 2);
        std::string name = text.substr(at + 2, nameEnd - at - 2);
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_TRUE(program.count(std::wstring(name.begin(), name.end())) == 1) << "/" << name << " in: " << text;
      }
    }
    EXPECT_GE(commands, 5u) << "the recipes start the program";
  }
}

TEST(DeployDocument, TheJapaneseEditionHoldsTheSameCommandsAndScripts) {
  const std::vector<std::string> english = CodeBlocks(nbrtest::ReadBytes(NBR_DEPLOY_DOC));
  const std::vector<std::string> japanese = CodeBlocks(nbrtest::ReadBytes(NBR_DEPLOY_DOC_JA));
  ASSERT_GE(english.size(), 8u);
  ASSERT_EQ(japanese.size(), english.size());
  for (std::size_t block = 0; block < english.size(); ++block) EXPECT_EQ(japanese[block], english[block]) << block;
}

}  // namespace

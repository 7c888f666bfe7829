// Stands in, under Wine, for the two programs that the start-up script of
// docs/deploy.md starts (tests/ui/deploy_startup_test.sh copies it under
// both names):
//   NBRUpdate.exe    answers the exit code that the environment names for
//                    its kind of run: NBR_STAND_IN_CHECK with /CHECK,
//                    NBR_STAND_IN_UPDATE without (0 where unset);
//   eventcreate.exe  takes its arguments as the system's tool does (the log
//                    APPLICATION or SYSTEM, a type, an ID from 1 to 1000, a
//                    description; a source) and answers 1 for any other.
// Each start appends one line to the file that NBR_STAND_IN_CALLS names:
// its name in lower case, its answer, then each argument as it received
// it, separated by "|".
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

int EnvironmentCode(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? 0 : std::atoi(value);
}

// Returns 0 when `args` is a command line that eventcreate accepts, else 1.
int EventCreateAnswer(const std::vector<std::string>& args) {
  static const std::set<std::string> kTypes = {"ERROR", "WARNING", "INFORMATION", "SUCCESS", "SUCCESSAUDIT",
                                               "FAILUREAUDIT"};
  std::set<std::string> given;
  for (std::size_t at = 0; at < args.size(); at += 2) {
    const std::string option = Upper(args[at]);
    if (at + 1 >= args.size() || args[at + 1].empty() || !given.insert(option).second) return 1;
    const std::string value = args[at + 1];
    if (option == "/L") {
      if (Upper(value) != "APPLICATION" && Upper(value) != "SYSTEM") return 1;
    } else if (option == "/T") {
      if (kTypes.count(Upper(value)) == 0) return 1;
    } else if (option == "/ID") {
      if (!std::all_of(value.begin(), value.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return 1;
      const long id = std::strtol(value.c_str(), nullptr, 10);
      if (value.size() > 4 || id < 1 || id > 1000) return 1;
    } else if (option != "/SO" && option != "/D") {
      return 1;
    }
  }
  return given.count("/T") == 1 && given.count("/ID") == 1 && given.count("/D") == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string name = Lower(argv[0]);
  name = name.substr(name.find_last_of("\\/") + 1);
  if (name.size() < 4 || name.compare(name.size() - 4, 4, ".exe") != 0) name += ".exe";
  const std::vector<std::string> args(argv + 1, argv + argc);

  int answer = 1;
  if (name == "eventcreate.exe") {
    answer = EventCreateAnswer(args);
  } else if (name == "nbrupdate.exe") {
    const bool check = std::any_of(args.begin(), args.end(), [](const std::string& arg) { return Upper(arg) == "/CHECK"; });
    answer = EnvironmentCode(check ? "NBR_STAND_IN_CHECK" : "NBR_STAND_IN_UPDATE");
  }

  std::string line = name + " " + std::to_string(answer);
  for (const std::string& arg : args) line += "|" + arg;
  if (const char* calls = std::getenv("NBR_STAND_IN_CALLS")) {
    if (std::FILE* file = std::fopen(calls, "ab")) {
      std::fprintf(file, "%s\n", line.c_str());
      std::fclose(file);
    }
  }
  return answer;
}

/*
 * Turns what a PlanSeam recorded into plain text, one fact a line, and back. WriteFaultReport puts
 * down met, code and path, then a line for each step in recorded order, and the end line last.
 * ReadFaultReport takes the first word of each line as its key and gives up the whole report on a
 * key or a step kind it does not know. A path stands last on its line, so that it may hold spaces.
 */
#include "tests/support/fault_report.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace nbrtest {
namespace {

// The report's last line, so that a report cut short is told from a whole one.
constexpr char kEnd[] = "end";

struct CloseFile {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, CloseFile>;

// Returns the lines of `file`, without their LF.
std::vector<std::string> Lines(std::FILE* file) {
  std::vector<std::string> lines(1);
  for (int c; (c = std::fgetc(file)) != EOF;) {
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += static_cast<char>(c);
    }
  }
  // The LF of the last line opens one more, empty element, which goes here: "a\nb\n" was split
  // into "a", "b" and "". An empty file gives no lines.
  if (lines.back().empty()) lines.pop_back();
  return lines;
}

// Splits off the first field of `line` (up to a space).
std::string TakeField(std::string& line) {
  // Without a space the whole line is the field and nothing is left; "3 1 a b" gives "3" and
  // leaves "1 a b".
  const std::size_t space = line.find(' ');
  std::string field = line.substr(0, space);
  line = space == std::string::npos ? std::string() : line.substr(space + 1);
  return field;
}

}  // namespace

FaultReport ReportOf(const PlanSeam& seam) {
  return FaultReport{.met = seam.met(), .metCode = seam.metCode(), .metPath = seam.metPath(), .steps = seam.steps()};
}

bool WriteFaultReport(const std::string& path, const FaultReport& report) {
  File file(std::fopen(path.c_str(), "wb"));
  if (file == nullptr) return false;
  std::fprintf(file.get(), "met %d\ncode %lu\npath %s\n", report.met ? 1 : 0, static_cast<unsigned long>(report.metCode),
               report.metPath.c_str());
  for (const RecordedStep& step : report.steps) {
    std::fprintf(file.get(), "step %s %d %d %s\n", KindName(step.kind), step.nth, step.ok ? 1 : 0, step.path.c_str());
  }
  std::fprintf(file.get(), "%s\n", kEnd);
  // Flushes here because the closer drops the result of fclose, and a write that failed late would
  // go unseen.
  return std::fflush(file.get()) == 0 && !std::ferror(file.get());
}

std::optional<FaultReport> ReadFaultReport(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (file == nullptr) return std::nullopt;
  const std::vector<std::string> lines = Lines(file.get());
  // Four lines are the least whole report: met, code, path and end.
  if (lines.size() < 4 || lines.back() != kEnd) return std::nullopt;
  FaultReport report;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    std::string rest = lines[i];
    const std::string key = TakeField(rest);
    if (key == "met") {
      report.met = rest == "1";
    } else if (key == "code") {
      report.metCode = static_cast<platform::OsErrorCode>(std::strtoul(rest.c_str(), nullptr, 10));
    } else if (key == "path") {
      report.metPath = rest;
    } else if (key == "step") {
      RecordedStep step{};
      // The fields come off in the order in which WriteFaultReport prints them; what remains is
      // the path.
      if (!ParseKind(TakeField(rest), step.kind)) return std::nullopt;
      step.nth = std::atoi(TakeField(rest).c_str());
      step.ok = TakeField(rest) == "1";
      step.path = rest;
      report.steps.push_back(step);
    } else {
      return std::nullopt;
    }
  }
  return report;
}

}  // namespace nbrtest

/*
 * Turns what one program run leaves behind into the outcome that the checker judges. The plan goes
 * to the program through environment variables of the driver, set while a PlanInEnvironment lives,
 * and the seam's report comes back through a file. TakeLines and TakeReport each fill their own
 * part of a ProgramRun.
 */
#include "tests/ui/e2e/fault_run.h"

#include "platform/text.h"
#include "platform/win32/windows_api.h"
#include "tests/support/course_model.h"
#include "tests/support/window_driver.h"
#include "vcl/ansi.h"

namespace nbrtest {
namespace {

constexpr Face kFaces[] = {Face::Unattended, Face::Silent, Face::Window};

LoggedResult ParseLine(const std::string& line) {
  const std::size_t start = line.find_first_not_of(' ');
  // The last pair of spaces splits the line, so a path may hold such a pair itself. With "  a.js"
  // the only pair is the indent (end 0, start 2), and the whole line is kept as not failed.
  const std::size_t end = line.rfind("  ");
  if (start == std::string::npos || end == std::string::npos || end < start) return {line, false};
  return {vcl::WideToAnsi(platform::Utf8ToWide(line.substr(start, end - start))),
          line.compare(end, std::string::npos, model_log::kFailed) == 0};
}

}  // namespace

const char* FaceName(Face face) {
  switch (face) {
    case Face::Unattended: return "unattended";
    case Face::Silent: return "silent";
    case Face::Window: return "window";
  }
  return "?";
}

bool ParseFace(const std::string& name, Face& face) {
  for (Face each : kFaces) {
    if (name == FaceName(each)) {
      face = each;
      return true;
    }
  }
  return false;
}

std::string PlanValue(const std::optional<FaultPlan>& plan) { return plan ? PrintPlan(*plan) : kNoFaultPlan; }

PlanInEnvironment::PlanInEnvironment(const std::optional<FaultPlan>& plan) {
  SetEnvironmentVariableA(kFaultPlanVariable, PlanValue(plan).c_str());
  SetEnvironmentVariableA(kFaultReportVariable, kReport.c_str());
  // An earlier run's report would otherwise be taken for this one's if the program ends without
  // writing any.
  DeleteFileA(kReport.c_str());
}

PlanInEnvironment::~PlanInEnvironment() {
  SetEnvironmentVariableA(kFaultPlanVariable, nullptr);
  SetEnvironmentVariableA(kFaultReportVariable, nullptr);
}

void TakeLines(ProgramRun& run, std::vector<std::string> lines) {
  run.outcome.logged.clear();
  for (const std::string& line : lines) run.outcome.logged.push_back(ParseLine(line));
  run.lines = std::move(lines);
}

void TakeReport(ProgramRun& run, const std::string& what) {
  const std::optional<FaultReport> report = ReadFaultReport(kReport);
  Check(report.has_value(), what + ": the program ends by returning from WinMain and leaves its seam's report");
  if (!report) return;
  run.report = *report;
  run.outcome.met = report->met;
  run.outcome.metPath = report->metPath;
  run.outcome.metCode = report->metCode;
}

}  // namespace nbrtest

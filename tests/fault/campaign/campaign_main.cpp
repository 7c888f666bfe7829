// The fault campaign from the command line (make faults):
//   fault_campaign_run [--exhaustive] [--seeded N] [--seed S] [--plan MODE:PLAN]... [--modes M,M]
//                      [--work FOLDER] [--course plain|names]
// --exhaustive fails every operation of each mode's run once with every
// error that applies to it; --seeded runs N plans drawn with seed S,
// spread over the modes; --plan runs one plan ("backup:rename 3 112");
// --modes takes only those modes ("update,backup,undo"), so that several
// processes share a campaign; --work puts the work folder in FOLDER (else
// the system's temporary folder); --course names runs on the course whose
// names differ only in case (CourseKind::CaseNames).
// Prints the figures and "faults: N plans, N outcomes checked, N lost";
// exits 1 when anything was lost.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include "platform/files.h"
#include "platform/path.h"
#include "tests/fault/campaign/campaign_runner.h"

namespace {

using nbrtest::RunMode;

constexpr RunMode kModes[] = {RunMode::Update, RunMode::Backup, RunMode::Undo};

std::string MakeWorkFolder(const std::string& under) {
  const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = platform::JoinPath(under,
                                                "nbr-campaign-" + std::to_string(now % 1000000007 + attempt));
    if (platform::CreateFolder(path).ok()) return path;
  }
  return {};
}

int Usage() {
  std::fprintf(stderr,
               "usage: fault_campaign_run [--exhaustive] [--seeded N] [--seed S] [--plan MODE:PLAN]... "
               "[--work FOLDER] [--course plain|names]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool exhaustive = false;
  int seeded = 0;
  unsigned seed = 1;
  std::vector<std::pair<RunMode, nbrtest::FaultPlan>> given;
  std::string under = platform::TemporaryFolder();
  std::vector<RunMode> modes(std::begin(kModes), std::end(kModes));
  nbrtest::CourseKind kind = nbrtest::CourseKind::Plain;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--exhaustive") {
      exhaustive = true;
    } else if (arg == "--seeded" && i + 1 < argc) {
      seeded = std::atoi(argv[++i]);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--modes" && i + 1 < argc) {
      modes.clear();
      const std::string list = argv[++i];
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        RunMode mode;
        if (!nbrtest::ParseMode(list.substr(at, comma - at), mode)) return Usage();
        modes.push_back(mode);
        at = comma + 1;
      }
    } else if (arg == "--course" && i + 1 < argc) {
      const std::string name = argv[++i];
      if (name != "plain" && name != "names") return Usage();
      kind = name == "names" ? nbrtest::CourseKind::CaseNames : nbrtest::CourseKind::Plain;
    } else if (arg == "--work" && i + 1 < argc) {
      under = argv[++i];
    } else if (arg == "--plan" && i + 1 < argc) {
      const std::string text = argv[++i];
      const std::size_t colon = text.find(':');
      RunMode mode;
      const auto plan = colon == std::string::npos ? std::nullopt : nbrtest::ParsePlan(text.substr(colon + 1));
      if (!plan || !nbrtest::ParseMode(text.substr(0, colon), mode)) return Usage();
      given.push_back({mode, *plan});
    } else {
      return Usage();
    }
  }
  const std::string work = MakeWorkFolder(under);
  if (work.empty()) {
    std::fprintf(stderr, "cannot make a work folder under %s\n", under.c_str());
    return 2;
  }
  const auto started = std::chrono::steady_clock::now();
  nbrtest::CampaignTally tally;
  {
    nbrtest::CampaignRunner runner(work, kind);
    std::map<RunMode, std::vector<nbrtest::RecordedStep>> recorded;
    for (RunMode mode : modes) {
      nbrtest::CheckReport report;
      recorded[mode] = runner.Record(mode, report);
      tally.Recorded(mode, recorded[mode]);
      tally.Checked(report);
    }
    auto run = [&](RunMode mode, const nbrtest::FaultPlan& plan) {
      bool met = false;
      const nbrtest::CheckReport report = runner.Run(mode, plan, met);
      tally.Add(mode, plan, met, report);
    };
    for (const auto& [mode, plan] : given) run(mode, plan);
    if (exhaustive) {
      for (RunMode mode : modes) {
        for (const nbrtest::FaultPlan& plan : nbrtest::ExhaustivePlans(recorded[mode])) run(mode, plan);
      }
    }
    // Each mode's share of the seeded plans, drawn with a seed of its own.
    for (RunMode mode : modes) {
      const int m = static_cast<int>(mode);
      const int share = seeded / 3 + (m < seeded % 3 ? 1 : 0);
      for (const nbrtest::FaultPlan& plan :
           nbrtest::SeededPlans(seed + static_cast<unsigned>(m), share, recorded[mode], runner.courseFolder())) {
        run(mode, plan);
      }
    }
  }
  platform::RemoveFolder(work);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("time: %.1f s\n%s", seconds, tally.Figures().c_str());
  return tally.report().ok() ? 0 : 1;
}

// The fault campaign in the test suite: plans' text, each mode's run
// without faults against the model, a few hundred seeded plans, and the
// plans that once found a fault, kept.
#include <gtest/gtest.h>

#include "tests/fault/campaign/campaign_course.h"
#include "tests/fault/campaign/campaign_runner.h"
#include "tests/support/temp_folder.h"

namespace nbrtest {
namespace {

using platform::FileOperation;

constexpr RunMode kModes[] = {RunMode::Update, RunMode::Backup, RunMode::Undo};

std::string Losses(const CheckReport& report) {
  std::string text;
  for (const std::string& loss : report.losses) text += "\n  " + loss;
  return text;
}

TEST(FaultPlanText, EachLineReadsBackAsItsPlan) {
  const struct {
    const char* line;
    FaultPlan plan;
  } kCases[] = {
      {"rename 3 112", {.kind = FileOperation::Rename, .nth = 3, .file = {}, .error = FaultError::DiskFull}},
      {"write 5 short", {.kind = FileOperation::Write, .nth = 5, .file = {}, .error = FaultError::Short}},
      {"read 1 30", {.kind = FileOperation::Read, .nth = 1, .file = {}, .error = FaultError::ReadFault}},
      {"open a\\b\\large.js 32 persistent",
       {.kind = FileOperation::Open, .nth = 0, .file = "a\\b\\large.js", .error = FaultError::SharingViolation,
        .persistent = true}},
      {"flush-volume 1 21", {.kind = FileOperation::FlushVolume, .nth = 1, .file = {}, .error = FaultError::NotReady}},
      {"list 2 64", {.kind = FileOperation::List, .nth = 2, .file = {}, .error = FaultError::NetNameDeleted}},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(PrintPlan(c.plan), c.line);
    const std::optional<FaultPlan> parsed = ParsePlan(c.line);
    ASSERT_TRUE(parsed.has_value()) << c.line;
    EXPECT_TRUE(*parsed == c.plan) << c.line;
  }
  for (const char* bad : {"", "rename", "rename 3", "rename 0 112", "rename x", "rename 3 113", "open 1 short",
                          "rename 3 112 always", "unlink 3 5", "rename 3 112 persistent extra"}) {
    EXPECT_FALSE(ParsePlan(bad).has_value()) << bad;
  }
}

// Every kind has its name and errors, and each error of the campaign
// applies to some kind.
TEST(FaultPlanText, EveryKindAndErrorIsCovered) {
  for (FileOperation kind : kFaultKinds) {
    FileOperation parsed;
    ASSERT_TRUE(ParseKind(KindName(kind), parsed));
    EXPECT_EQ(parsed, kind) << KindName(kind);
  }
  for (FaultError error : kFaultErrors) {
    bool applies = false;
    for (FileOperation kind : kFaultKinds) applies = applies || ErrorApplies(kind, error);
    EXPECT_TRUE(applies) << ErrorText(error);
  }
}

class FaultCampaign : public TempFolderTest {};

// Runs `count` seeded plans of `mode` on the course `kind`; returns the
// report.
CheckReport Campaign(const std::string& work, RunMode mode, int count, unsigned seed,
                     CourseKind kind = CourseKind::Plain) {
  CampaignRunner runner(work, kind);
  CheckReport report;
  const std::vector<RecordedStep> steps = runner.Record(mode, report);
  EXPECT_GT(steps.size(), 50u);
  int met = 0;
  for (const FaultPlan& plan : SeededPlans(seed, count, steps, runner.courseFolder())) {
    bool reached = false;
    report.Merge(runner.Run(mode, plan, reached));
    met += reached;
  }
  EXPECT_GT(met, count * 9 / 10) << "plans that the run never reached";
  return report;
}

TEST_F(FaultCampaign, SeededPlansOfAnUpdate) {
  const CheckReport report = Campaign(dir.path(), RunMode::Update, 120, 11);
  EXPECT_TRUE(report.ok()) << Losses(report);
}

TEST_F(FaultCampaign, SeededPlansOfAnUpdateWithBackups) {
  const CheckReport report = Campaign(dir.path(), RunMode::Backup, 120, 12);
  EXPECT_TRUE(report.ok()) << Losses(report);
}

TEST_F(FaultCampaign, SeededPlansOfAnUndo) {
  const CheckReport report = Campaign(dir.path(), RunMode::Undo, 100, 13);
  EXPECT_TRUE(report.ok()) << Losses(report);
}

// The course with names that Windows takes for one another, letter case
// ignored (natively distinct files; under Wine made on the Unix side):
// each mode's run without faults fails those files and no other, and
// seeded plans find each file with its original or its conversion under
// its own name, every conversion logged and counted.
TEST_F(FaultCampaign, SeededPlansOnNamesThatDifferOnlyInCase) {
  for (RunMode mode : kModes) {
    const CheckReport report = Campaign(dir.path(), mode, 30, 21 + static_cast<unsigned>(mode), CourseKind::CaseNames);
    EXPECT_TRUE(report.ok()) << ModeName(mode) << Losses(report);
  }
}

// The plans that found faults, kept; each names its operation by the file
// or folder it acts on, or by a place that the listing's order does not
// move.
TEST_F(FaultCampaign, PlansThatFoundFaults) {
  const struct {
    RunMode mode;
    const char* plan;
    bool reached = true;
  } kKept[] = {
      // The undo asked for the attributes of ver.txt's copy and took a
      // failed query for no copy: exit 0 with ver.txt left at 1.0.2. It
      // opens the copy now, without the query.
      {RunMode::Undo, "attributes ver_v1_0_0.txt 5", false},
      {RunMode::Undo, "attributes ver_v1_0_0.txt 21", false},
      {RunMode::Undo, "open ver_v1_0_0.txt 21"},
      {RunMode::Undo, "open ver_v1_0_0.txt 2"},
      // A folder that could not be listed or pinned yielded nothing: exit 0
      // and ver.txt at 1.0.2 with its files never looked at.
      {RunMode::Update, "list 1 64"},
      {RunMode::Update, "pin a\\b 32"},
      {RunMode::Backup, "pin c 5"},
      {RunMode::Backup, "list a 21"},
      {RunMode::Undo, "pin c 5"},
      {RunMode::Undo, "list 1 64"},
  };
  CampaignRunner runner(dir.path());
  for (const auto& kept : kKept) {
    const std::optional<FaultPlan> plan = ParsePlan(kept.plan);
    ASSERT_TRUE(plan.has_value()) << kept.plan;
    bool met = false;
    const CheckReport report = runner.Run(kept.mode, *plan, met);
    EXPECT_EQ(met, kept.reached) << ModeName(kept.mode) << " " << kept.plan;
    EXPECT_TRUE(report.ok()) << Losses(report);
  }
}

}  // namespace
}  // namespace nbrtest

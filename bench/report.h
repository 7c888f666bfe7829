// The benchmark's report: the timed runs of each case and the rows to show,
// printed as the table (median and fastest wall time, ratio of medians,
// peak resident memory), the window's table, the goals with "met" or
// "missed", and the summary line
// `bench: convert Xx cat, convert N.NNx dd, detect Yx cat, walk Zx find,
// durable N.NNx no-flush, peak N MiB`, the durable figure being the worse of
// the 2,000 files in one folder and the course of 2,000 files in lessons.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace bench {

// One tree of the window's case: the real window's run from the press of
// Update to the closing box, and the console driver's whole run.
struct WindowRun {
  long files = 0;
  double windowSeconds = 0;
  double consoleSeconds = 0;
};

class Report {
 public:
  // Records one timed run of `label` in case `c`.
  void AddRun(const std::string& c, const std::string& label, double wallSeconds, long peakKib);
  // Adds a table row: `label`'s runs of case `c` against `reference`'s.
  void AddRow(const std::string& c, const std::string& title, const std::string& label, const std::string& reference);
  // Records a setting: "wine", the Windows tree; "log CASE", what the
  // driver printed in a durability case (its counts and flushes).
  void Set(const std::string& name, const std::string& value);
  void AddWindowRun(const WindowRun& run);

  // Prints the tables, the goals and, last, the summary line.
  void Print() const;

  bool Has(const std::string& c, const std::string& label) const;
  // The median wall time of `label` in case `c` (0 when it never ran).
  double Median(const std::string& c, const std::string& label) const;
  double Fastest(const std::string& c, const std::string& label) const;
  long PeakKib(const std::string& c, const std::string& label) const;
  // Median against median; 0 when either never ran.
  double Ratio(const std::string& c, const std::string& label, const std::string& reference) const;

 private:
  struct Runs {
    std::vector<double> walls;
    long peakKib = 0;
  };
  struct Row {
    std::string c, title, label, reference;
  };
  const Runs* Find(const std::string& c, const std::string& label) const;
  long OwnPeakKib(const std::string& c) const;
  long OwnPeakKib() const;
  double WorseDurable() const;
  std::string Setting(const std::string& name) const;
  void PrintTable() const;
  void PrintWindowTable() const;
  void PrintGoals() const;

  std::map<std::string, Runs> runs_;  // by case, then "|", then label
  std::vector<Row> rows_;
  std::map<std::string, std::string> settings_;
  std::vector<WindowRun> windowRuns_;
};

}  // namespace bench

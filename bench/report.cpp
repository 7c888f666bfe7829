/*
 * Gathers wall times and memory peaks of benchmark runs and turns them into Markdown tables, a
 * list of goals and a closing summary line. Runs are filed under the case name and the command
 * label joined by a bar, and every later lookup rebuilds that key, so labels must match to the
 * letter. Nothing is computed while data comes in: medians, ratios and peaks are worked out when
 * printing, so all runs, rows and settings must be added before Print. A lookup that finds no runs
 * yields 0 instead of failing.
 */
#include "bench/report.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

const char* Met(bool met) { return met ? "met" : "missed"; }

// `format` must take doubles only, one or two of them. With a single conversion the unused `b` is
// passed all the same, and printf ignores surplus arguments. Without a verdict the line gives the
// figure alone, for information.
void Goal(const std::string& what, const char* format, double a, double b = 0, const char* verdict = nullptr) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  std::printf("- %s: %s%s%s\n", what.c_str(), text, verdict ? ", " : "", verdict ? verdict : "");
}

}  // namespace

void Report::AddRun(const std::string& c, const std::string& label, double wallSeconds, long peakKib) {
  // The first run of a command creates its entry and the next line gives it a time at once, so an
  // entry made here has at least one time; Median and Fastest rely on that. All times are kept,
  // but only the largest peak.
  Runs& runs = runs_[c + "|" + label];
  runs.walls.push_back(wallSeconds);
  runs.peakKib = std::max(runs.peakKib, peakKib);
}

void Report::AddRow(const std::string& c, const std::string& title, const std::string& label,
                    const std::string& reference) {
  // Rows print in the order they were added. Whether the command ran is checked only in
  // PrintTable.
  rows_.push_back({c, title, label, reference});
}

void Report::Set(const std::string& name, const std::string& value) { settings_[name] = value; }

void Report::AddWindowRun(const WindowRun& run) { windowRuns_.push_back(run); }

const Report::Runs* Report::Find(const std::string& c, const std::string& label) const {
  const auto found = runs_.find(c + "|" + label);
  return found == runs_.end() ? nullptr : &found->second;
}

bool Report::Has(const std::string& c, const std::string& label) const { return Find(c, label) != nullptr; }

double Report::Median(const std::string& c, const std::string& label) const {
  const Runs* runs = Find(c, label);
  if (runs == nullptr) return 0;
  // Sorts a copy, so the stored times keep the order of the rounds.
  std::vector<double> w = runs->walls;
  std::sort(w.begin(), w.end());
  const std::size_t n = w.size();
  // An even count takes the mean of the middle two: 1, 2, 3 and 6 s give 2.5 s, while 1, 2 and 6 s
  // give 2 s.
  return n % 2 ? w[n / 2] : (w[n / 2 - 1] + w[n / 2]) / 2;
}

double Report::Fastest(const std::string& c, const std::string& label) const {
  const Runs* runs = Find(c, label);
  return runs == nullptr ? 0 : *std::min_element(runs->walls.begin(), runs->walls.end());
}

long Report::PeakKib(const std::string& c, const std::string& label) const {
  const Runs* runs = Find(c, label);
  return runs == nullptr ? 0 : runs->peakKib;
}

// Divides two independent medians, so the commands may have different numbers of runs, as slow
// peers do. 0.30 s against 0.20 s gives 1.5; a reference without runs gives 0 rather than a
// division by zero.
double Report::Ratio(const std::string& c, const std::string& label, const std::string& reference) const {
  const double base = Median(c, reference);
  return base > 0 ? Median(c, label) / base : 0;
}

// The largest peak of our own commands (labels "nbr ...") in case C.
long Report::OwnPeakKib(const std::string& c) const {
  long peak = 0;
  for (const auto& [key, runs] : runs_) {
    // Matches only at the start of the key. The bar keeps case "durable-200" from taking in the
    // runs of "durable-2000".
    if (key.rfind(c + "|nbr ", 0) == 0) {
      peak = std::max(peak, runs.peakKib);
    }
  }
  return peak;
}

long Report::OwnPeakKib() const {
  long peak = 0;
  // Only the cases on single big files count here; peaks of the tree, durability and Wine cases
  // stay out.
  for (const char* c : {"convert", "oneline", "detect", "memory"}) peak = std::max(peak, OwnPeakKib(c));
  return peak;
}

std::string Report::Setting(const std::string& name) const {
  const auto found = settings_.find(name);
  return found == settings_.end() ? "" : found->second;
}

void Report::PrintTable() const {
  std::printf("| case | command | median s | min s | ratio | peak MiB |\n|---|---|---|---|---|---|\n");
  for (const Row& row : rows_) {
    // A command that was not run, such as a peer left out, gets no line.
    if (!Has(row.c, row.label)) continue;
    std::printf("| %s | %s | %.3f | %.3f | %.2f x %s | %.1f |\n", row.title.c_str(), row.label.c_str(),
                Median(row.c, row.label), Fastest(row.c, row.label), Ratio(row.c, row.label, row.reference),
                row.reference.c_str(), double(PeakKib(row.c, row.label)) / 1024);
  }
}

void Report::PrintWindowTable() const {
  if (windowRuns_.empty()) return;
  std::printf("\n| case | command | window s | console s | ratio |\n|---|---|---|---|---|\n");
  for (const WindowRun& run : windowRuns_) {
    std::printf("| window, %ld files | NBRUpdate under Wine | %.3f | %.3f | %.2f x console |\n", run.files,
                run.windowSeconds, run.consoleSeconds, run.windowSeconds / run.consoleSeconds);
  }
}

void Report::PrintGoals() const {
  // Judged on the variant without the flush because cat flushes nothing either; the flushed figure
  // follows without a verdict.
  const double convert = Ratio("convert", "nbr update, no flush", "cat");
  Goal("convert at most 1.5 x cat (UpdateFile without the flush)", "%.2f x", convert, 0, Met(convert <= 1.5));
  Goal("convert with the flush, against cat", "%.2f x", Ratio("convert", "nbr update", "cat"));
  // cat and cp copy inside the system; a converter reads into its own
  // memory and writes from it, as dd does.
  Goal("reading and writing alone (dd), against cat", "%.2f x; no line breaks %.2f x", Ratio("convert", "dd", "cat"),
       Ratio("oneline", "dd", "cat"));
  const double floor = Ratio("floor", "nbr convert", "dd");
  Goal("the converter at most 1.15 x its floor, dd in the same blocks, below the dirty-page limit", "%.2f x", floor, 0,
       Met(floor <= 1.15));
  // Here our command is the reference, so larger is better: sed at 6 s against our 2 s gives 3.00,
  // just met.
  const double sedConvert = Ratio("convert", "sed", "nbr update, no flush");
  Goal("convert at least 3 x faster than sed", "%.2f x", sedConvert, 0, Met(sedConvert >= 3));
  const double oneline = Ratio("oneline", "nbr update, no flush", "cat");
  Goal("no line breaks: at most 1.5 x cat", "%.2f x", oneline, 0, Met(oneline <= 1.5));
  const double sedOneline = Ratio("oneline", "sed", "nbr update, no flush");
  Goal("no line breaks: at least 3 x faster than sed", "%.2f x", sedOneline, 0, Met(sedOneline >= 3));
  long peerPeak = 0;
  for (const char* peer : {"sed", "perl", "sd"}) {
    const long peak = PeakKib("oneline", peer);
    // Keeps the smallest peak among the peers measured, skipping those at 0: 300, 200 and 0 KiB
    // leave 200. The goal is thus to stay below the leanest peer.
    if (peak > 0 && (peerPeak == 0 || peak < peerPeak)) peerPeak = peak;
  }
  const long onelinePeak = PeakKib("oneline", "nbr update");
  Goal("no line breaks: peak memory below the peers'", "%.1f MiB against %.1f MiB at least", double(onelinePeak) / 1024,
       double(peerPeak) / 1024, Met(onelinePeak < peerPeak));
  const double detect = Ratio("detect", "nbr detect", "cat");
  Goal("detect at most 1.15 x cat", "%.2f x", detect, 0, Met(detect <= 1.15));
  const double rg = Ratio("detect", "nbr detect", "rg");
  Goal("detect below rg -F", "%.2f x rg", rg, 0, Met(rg < 1));
  const double walk = Ratio("walk", "nbr walk", "find");
  Goal("walk at most 1.3 x find", "%.2f x", walk, 0, Met(walk <= 1.3));
  const double tree = Ratio("tree", "nbr run", "grep -rlF + sed -i");
  Goal("whole update below grep -rlF + sed -i", "%.2f x", tree, 0, Met(tree < 1));
  const long peak = OwnPeakKib();
  Goal("peak memory at most 16 MiB", "%.1f MiB", double(peak) / 1024, 0, Met(peak <= 16 * 1024));
  for (const Row& row : rows_) {
    // Skips the row that serves as its own baseline, whose difference would be 0.
    if (row.c != "memory" || row.label == row.reference) continue;
    // Signed, so a long line needing less memory than the short one prints a negative figure and
    // meets the goal.
    const long above = PeakKib("memory", row.label) - PeakKib("memory", row.reference);
    Goal("the long line at most 1 MiB above the 1 MiB line", "%.0f KiB above", double(above), 0, Met(above <= 1024));
  }
  for (const char* count : {"200", "2000", "20000"}) {
    for (const std::string prefix : {"durable-", "course-durable-", "wine-durable-"}) {
      const std::string c = prefix + count;
      if (!Has(c, "nbr run")) continue;
      const double durable = Ratio(c, "nbr run", "nbr run, no flush");
      // The run's log text goes inside parentheses on the goal's line, so its trailing line feeds
      // are removed first.
      std::string log = Setting("log " + c);
      while (!log.empty() && log.back() == '\n') log.pop_back();
      const std::string shape = prefix == "course-durable-" ? " files of a course in lessons" : " files of 8 KiB";
      const std::string what =
          std::string(count) + shape + (prefix == "wine-durable-" ? ", Windows build" : "") + " (" + log + ")";
      // Only the two native cases of 2,000 files carry a limit; the other sizes and the Windows
      // build are reported without a verdict.
      if (c == "durable-2000" || c == "course-durable-2000") {
        Goal("durable at most 1.5 x no flush, " + what, "%.2f x", durable, 0, Met(durable <= 1.5));
      } else {
        Goal("durable against no flush, " + what, "%.2f x", durable);
      }
    }
  }
  const std::string wine = Setting("wine");
  const char* windows = "nbr convert, Windows build under Wine";
  if (!wine.empty() && Has("wine", windows)) {
    // A difference in seconds, not a ratio: 1.9 s under Wine against 0.4 s native prints 1.50 s.
    // The start-up time beside it shows how much of that is Wine's own launch.
    Goal("Windows build (" + wine + ", under Wine)", "%.2f s over native, Wine start-up %.2f s",
         Median("wine", windows) - Median("wine", "nbr convert"), Median("wine", "Wine start-up alone"));
  } else {
    std::printf("- Windows build: not run (no Windows tree or no Wine)\n");
  }
  for (const WindowRun& run : windowRuns_) {
    const double ratio = run.windowSeconds / run.consoleSeconds;
    Goal("the real window at most 1.3 x the console driver, " + std::to_string(run.files) + " files", "%.2f x",
         ratio, 0, Met(ratio <= 1.3));
  }
}

double Report::WorseDurable() const {
  // If one of the two cases has no runs its ratio is 0, so the other decides.
  return std::max(Ratio("durable-2000", "nbr run", "nbr run, no flush"),
                  Ratio("course-durable-2000", "nbr run", "nbr run, no flush"));
}

void Report::Print() const {
  PrintTable();
  PrintWindowTable();
  std::printf("\n");
  PrintGoals();
  std::printf("\n");
  // The figure against dd comes from the floor case, not from the convert case that gives the
  // figure against cat.
  std::printf(
      "bench: convert %.1fx cat, convert %.2fx dd, detect %.1fx cat, walk %.1fx find, durable %.2fx no-flush, peak %.0f "
      "MiB\n",
      Ratio("convert", "nbr update, no flush", "cat"), Ratio("floor", "nbr convert", "dd"),
      Ratio("detect", "nbr detect", "cat"), Ratio("walk", "nbr walk", "find"),
      WorseDurable(), double(OwnPeakKib()) / 1024);
}

}  // namespace bench

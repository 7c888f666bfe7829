// The benchmark's report: nbr_bench_report RESULTS PLAN
// RESULTS holds one line per timed run, "CASE|LABEL|WALL_SECONDS|PEAK_KIB"
// (as tools/bench.sh writes them from nbr_bench_time). PLAN says what to
// show, one line each:
//   row|CASE|TITLE|LABEL|REFERENCE   a table row: LABEL's runs of CASE
//                                    against the runs of REFERENCE
//   set|NAME|VALUE                   a setting (files: the files of the
//                                    durability case; wine: the tree name)
// Prints the table (median and fastest wall time, ratio of medians, peak
// resident memory), the goals with "met" or "missed", and the summary line
// `bench: convert Xx cat, detect Yx cat, walk Zx find, peak N MiB`.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Runs {
  std::vector<double> walls;
  long peakKib = 0;
};

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, '|')) fields.push_back(field);
  return fields;
}

class Report {
 public:
  bool Load(const char* resultsPath, const char* planPath) {
    std::ifstream results(resultsPath), plan(planPath);
    if (!results || !plan) return false;
    for (std::string line; std::getline(results, line);) {
      const std::vector<std::string> f = Split(line);
      if (f.size() != 4) continue;
      Runs& runs = runs_[f[0] + "|" + f[1]];
      runs.walls.push_back(std::stod(f[2]));
      runs.peakKib = std::max(runs.peakKib, std::stol(f[3]));
    }
    for (std::string line; std::getline(plan, line);) {
      const std::vector<std::string> f = Split(line);
      if (f.size() == 5 && f[0] == "row") rows_.push_back({f[1], f[2], f[3], f[4]});
      if (f.size() == 3 && f[0] == "set") settings_[f[1]] = f[2];
    }
    return true;
  }

  bool Has(const std::string& c, const std::string& label) const { return runs_.count(c + "|" + label) != 0; }

  // The median wall time of LABEL in case C (0 when it never ran).
  double Median(const std::string& c, const std::string& label) const {
    const auto found = runs_.find(c + "|" + label);
    if (found == runs_.end()) return 0;
    std::vector<double> w = found->second.walls;
    std::sort(w.begin(), w.end());
    const std::size_t n = w.size();
    return n % 2 ? w[n / 2] : (w[n / 2 - 1] + w[n / 2]) / 2;
  }
  double Fastest(const std::string& c, const std::string& label) const {
    const auto found = runs_.find(c + "|" + label);
    return found == runs_.end() ? 0 : *std::min_element(found->second.walls.begin(), found->second.walls.end());
  }
  long PeakKib(const std::string& c, const std::string& label) const {
    const auto found = runs_.find(c + "|" + label);
    return found == runs_.end() ? 0 : found->second.peakKib;
  }
  double Ratio(const std::string& c, const std::string& label, const std::string& reference) const {
    const double base = Median(c, reference);
    return base > 0 ? Median(c, label) / base : 0;
  }
  // The largest peak of our own commands (labels "nbr ...") in case C. A
  // mapped scan is left out: the file's pages that it maps count in its
  // resident set, though they are the system's cache, not its memory.
  long OwnPeakKib(const std::string& c) const {
    long peak = 0;
    for (const auto& [key, runs] : runs_) {
      if (key.rfind(c + "|nbr ", 0) == 0 && key.find("mapped") == std::string::npos) {
        peak = std::max(peak, runs.peakKib);
      }
    }
    return peak;
  }
  std::string Setting(const std::string& name) const {
    const auto found = settings_.find(name);
    return found == settings_.end() ? "" : found->second;
  }

  void PrintTable() const {
    std::printf("| case | command | median s | min s | ratio | peak MiB |\n|---|---|---|---|---|---|\n");
    for (const Row& row : rows_) {
      if (!Has(row.c, row.label)) continue;
      std::printf("| %s | %s | %.3f | %.3f | %.2f x %s | %.1f |\n", row.title.c_str(), row.label.c_str(),
                  Median(row.c, row.label), Fastest(row.c, row.label), Ratio(row.c, row.label, row.reference),
                  row.reference.c_str(), double(PeakKib(row.c, row.label)) / 1024);
    }
  }

  // The memory case's rows: the reference is the short line, the other the long one.
  bool MemoryRows(std::string& shortLine, std::string& longLine) const {
    for (const Row& row : rows_) {
      if (row.c == "memory" && row.label != row.reference) {
        shortLine = row.reference;
        longLine = row.label;
        return true;
      }
    }
    return false;
  }

 private:
  struct Row {
    std::string c, title, label, reference;
  };
  std::map<std::string, Runs> runs_;
  std::vector<Row> rows_;
  std::map<std::string, std::string> settings_;
};

const char* Met(bool met) { return met ? "met" : "missed"; }

void Goal(const std::string& what, const char* format, double a, double b = 0, const char* verdict = nullptr) {
  char text[256];
  std::snprintf(text, sizeof text, format, a, b);
  std::printf("- %s: %s%s%s\n", what.c_str(), text, verdict ? ", " : "", verdict ? verdict : "");
}

void PrintGoals(const Report& r) {
  const double convert = r.Ratio("convert", "nbr update, no flush", "cat");
  Goal("convert at most 1.5 x cat (UpdateFile without the flush)", "%.2f x", convert, 0, Met(convert <= 1.5));
  Goal("convert with the flush, against cat", "%.2f x", r.Ratio("convert", "nbr update", "cat"));
  // cat and cp copy inside the system; a converter reads into its own
  // memory and writes from it, as dd does.
  Goal("reading and writing alone (dd), against cat", "%.2f x; no line breaks %.2f x", r.Ratio("convert", "dd", "cat"),
       r.Ratio("oneline", "dd", "cat"));
  const double sedConvert = r.Ratio("convert", "sed", "nbr update, no flush");
  Goal("convert at least 3 x faster than sed", "%.2f x", sedConvert, 0, Met(sedConvert >= 3));
  const double oneline = r.Ratio("oneline", "nbr update, no flush", "cat");
  Goal("no line breaks: at most 1.5 x cat", "%.2f x", oneline, 0, Met(oneline <= 1.5));
  const double sedOneline = r.Ratio("oneline", "sed", "nbr update, no flush");
  Goal("no line breaks: at least 3 x faster than sed", "%.2f x", sedOneline, 0, Met(sedOneline >= 3));
  long peerPeak = 0;
  for (const char* peer : {"sed", "perl", "sd"}) {
    const long peak = r.PeakKib("oneline", peer);
    if (peak > 0 && (peerPeak == 0 || peak < peerPeak)) peerPeak = peak;
  }
  const long onelinePeak = r.PeakKib("oneline", "nbr update");
  Goal("no line breaks: peak memory below the peers'", "%.1f MiB against %.1f MiB at least", double(onelinePeak) / 1024,
       double(peerPeak) / 1024, Met(onelinePeak < peerPeak));
  const double detect = r.Ratio("detect", "nbr detect", "cat");
  Goal("detect at most 1.2 x cat", "%.2f x", detect, 0, Met(detect <= 1.2));
  Goal("detect through mapped views, against cat", "%.2f x", r.Ratio("detect", "nbr detect, mapped", "cat"));
  const double rg = r.Ratio("detect", "nbr detect", "rg");
  Goal("detect below rg -F", "%.2f x rg", rg, 0, Met(rg < 1));
  const double walk = r.Ratio("walk", "nbr walk", "find");
  Goal("walk at most 1.3 x find", "%.2f x", walk, 0, Met(walk <= 1.3));
  const double tree = r.Ratio("tree", "nbr run", "grep -rlF + sed -i");
  Goal("whole update below grep -rlF + sed -i", "%.2f x", tree, 0, Met(tree < 1));
  long peak = 0;
  for (const char* c : {"convert", "oneline", "detect", "memory"}) peak = std::max(peak, r.OwnPeakKib(c));
  Goal("peak memory at most 16 MiB", "%.1f MiB", double(peak) / 1024, 0, Met(peak <= 16 * 1024));
  std::string shortLine, longLine;
  if (r.MemoryRows(shortLine, longLine)) {
    const long above = r.PeakKib("memory", longLine) - r.PeakKib("memory", shortLine);
    Goal("the long line at most 1 MiB above the 1 MiB line", "%.0f KiB above", double(above), 0, Met(above <= 1024));
  }
  const double files = std::atof(r.Setting("files").c_str());
  if (files > 0) {
    Goal("the flush before the rename", "%.2f ms per file of 8 KiB",
         (r.Median("durability", "nbr run") - r.Median("durability", "nbr run, no flush")) / files * 1000);
  }
  const std::string wine = r.Setting("wine");
  const char* windows = "nbr convert, Windows build under Wine";
  if (!wine.empty() && r.Has("wine", windows)) {
    Goal("Windows build (" + wine + ", under Wine)", "%.2f s over native, Wine start-up %.2f s",
         r.Median("wine", windows) - r.Median("wine", "nbr convert"), r.Median("wine", "Wine start-up alone"));
  } else {
    std::printf("- Windows build: not run (no Windows tree or no Wine)\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  Report report;
  if (argc != 3 || !report.Load(argv[1], argv[2])) {
    std::fprintf(stderr, "usage: nbr_bench_report RESULTS PLAN\n");
    return 2;
  }
  report.PrintTable();
  std::printf("\n");
  PrintGoals(report);
  std::printf("\n");
  long peak = 0;
  for (const char* c : {"convert", "oneline", "detect", "memory"}) peak = std::max(peak, report.OwnPeakKib(c));
  std::printf("bench: convert %.1fx cat, detect %.1fx cat, walk %.1fx find, peak %.0f MiB\n",
              report.Ratio("convert", "nbr update, no flush", "cat"), report.Ratio("detect", "nbr detect", "cat"),
              report.Ratio("walk", "nbr walk", "find"), double(peak) / 1024);
  return 0;
}

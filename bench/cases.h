// What `make bench` times: each case, its preparation, its commands and the
// rows of the table, as data. Words in braces stand for the run's settings
// (bench/run.cpp fills them in): {D} the data folder, {DRV} the engine's
// bench driver, {P1} and {P2} the detection patterns, {MIB} the size of the
// big files, {FILES} the tree's files, {FLOOR} the
// floor case's file in MiB, {CHUNK} the engine's chunk in KiB, {WINE} and {WDRV} the Wine loader and the
// Windows build of the driver, {WTREE} that build's tree, and {W:name} the
// Windows form (Z:\...) of {D}/name.
#pragma once

#include <string>
#include <vector>

namespace bench {

// One timed command: processes joined by pipes, the standard input of the
// first from `input` and the standard output of the last into `output`
// (both /dev/null when empty).
struct Command {
  std::string label = {};
  std::vector<std::vector<std::string>> pipeline = {};
  std::string input = {};
  std::string output = {};
  bool noFlush = false;  // the flush shim preloaded: the engine's flush does nothing
  bool slow = false;     // a slow peer: timed in the first rounds only
  int worstStatus = 0;   // the highest exit status of a good run (grep and rg give 1 for no match)
};

// What runs, untimed, before each timed command: the paths removed, then
// files linked (hard links) and trees copied as hard links.
struct Preparation {
  std::vector<std::string> remove = {};
  std::vector<std::pair<std::string, std::string>> link = {};    // from, to
  std::vector<std::pair<std::string, std::string>> linkTree = {};  // from, to
};

// A table row: `label`'s runs against `reference`'s.
struct Row {
  std::string label = {};
  std::string reference = {};
};

struct Case {
  std::string name = {};
  std::string title = {};
  Preparation prepare = {};
  std::vector<Command> commands = {};
  std::vector<Row> rows = {};
  bool windows = false;  // needs the Windows build under Wine
  bool lengthy = false;  // run only when the long cases are asked for (NBR_BENCH_LONG=1)
  // Rounds: this many times the run's. For quick cases whose ratio a goal
  // judges closely, so that its medians rest on more runs.
  int roundsTimes = 1;
};

// The peers' sed script and perl script (written by tools/bench.sh from the
// engine's table), and the sd pipeline built from the rows in {D}/rows.sd.
inline const std::vector<std::string> kSed = {"sed", "-f", "{D}/rows.sed"};
inline const std::vector<std::string> kPerl = {"perl", "-p", "{D}/rows.pl"};
inline const std::vector<std::string> kSdRows = {"<sd rows>"};

// The convert case on FILE (one of lines.js, oneline.js).
inline Case ConvertCase(const std::string& name, const std::string& file, const std::string& title) {
  const std::string f = "{D}/" + file;
  Case c{.name = name,
         .title = title,
         .prepare = {.remove = {"{D}/out", "{D}/work_v1_0_0.js"}, .link = {{f, "{D}/work.js"}}}};
  c.commands = {
      {.label = "nbr update", .pipeline = {{"{DRV}", "update", "{D}/work.js"}}},
      {.label = "nbr update, no flush", .pipeline = {{"{DRV}", "update", "{D}/work.js"}}, .noFlush = true},
      {.label = "nbr convert", .pipeline = {{"{DRV}", "convert", f, "{D}/out"}}},
      {.label = "cat", .pipeline = {{"cat", f}}, .output = "{D}/out"},
      {.label = "cp", .pipeline = {{"cp", "--reflink=never", f, "{D}/out"}}},
      {.label = "dd", .pipeline = {{"dd", "if=" + f, "of={D}/out", "bs={CHUNK}K", "status=none"}}},
      {.label = "dd, flushed", .pipeline = {{"dd", "if=" + f, "of={D}/out", "bs=1M", "conv=fsync", "status=none"}}},
      {.label = "sed", .pipeline = {{kSed[0], kSed[1], kSed[2], f}}, .output = "{D}/out", .slow = true},
      {.label = "perl", .pipeline = {{kPerl[0], kPerl[1], kPerl[2], f}}, .output = "{D}/out", .slow = true},
      {.label = "sd", .pipeline = {kSdRows}, .input = f, .output = "{D}/out", .slow = true},
  };
  for (const char* label : {"nbr update", "nbr update, no flush", "nbr convert", "cp", "dd", "dd, flushed", "sed",
                            "perl", "sd"}) {
    c.rows.push_back({label, "cat"});
  }
  return c;
}

// `grep -rlF` for the course files that hold a detection pattern, below `folder`.
inline std::vector<std::string> GrepTree(const std::string& folder) {
  return {"grep", "-rlF", "--include=*.js", "--include=*.htm", "-e", "{P1}", "-e", "{P2}", folder};
}

// The whole update of {D}/work, with and without the flush, then `peers`.
inline std::vector<Command> RunOfWork(const std::vector<Command>& peers = {}) {
  std::vector<Command> commands = {
      {.label = "nbr run", .pipeline = {{"{DRV}", "run", "{D}/work"}}, .output = "{D}/log"},
      {.label = "nbr run, no flush", .pipeline = {{"{DRV}", "run", "{D}/work"}}, .output = "{D}/log", .noFlush = true},
  };
  commands.insert(commands.end(), peers.begin(), peers.end());
  return commands;
}

// The whole update of the tree {D}/SOURCE, durable (each batch flushed) and
// without flushes; natively, or with the Windows build under Wine (whose
// FlushFileBuffers calls fsync, which the shim makes return at once too).
inline Case DurableAgainstNoFlush(const std::string& name, const std::string& title, const std::string& source,
                                  bool windows, bool lengthy) {
  std::vector<std::string> run = {"{DRV}", "run", "{D}/work"};
  if (windows) run = {"{WINE}", "{WDRV}", "run", "{W:work}"};
  return {.name = (windows ? "wine-" : "") + name,
          .title = title + (windows ? ", Windows build ({WTREE})" : ""),
          .prepare = {.remove = {"{D}/work"}, .linkTree = {{"{D}/" + source, "{D}/work"}}},
          .commands = {{.label = "nbr run", .pipeline = {run}, .output = "{D}/log"},
                       {.label = "nbr run, no flush", .pipeline = {run}, .output = "{D}/log", .noFlush = true}},
          .rows = {{"nbr run", "nbr run, no flush"}},
          .windows = windows,
          .lengthy = lengthy};
}

// COUNT files of 8 KiB in one folder ({D}/small<COUNT>): "durable-COUNT"
// and "wine-durable-COUNT". Long cases: 20,000 files, and under Wine 2,000
// too (each file operation costs Wine a path lookup and calls to its
// server: about 20 ms a file on a busy machine, see docs/benchmarks.md).
inline Case DurabilityCase(int count, bool windows) {
  const std::string n = std::to_string(count);
  return DurableAgainstNoFlush("durable-" + n, n + " files of 8 KiB", "small" + n, windows,
                               count > (windows ? 200 : 2000));
}

// A course of COUNT files as the sample course lays it out ({D}/course<COUNT>,
// tools/bench.sh: the marker files, then lesson folders, each with its
// pages, its script, its list and a test folder with one page):
// "course-durable-COUNT"; 20,000 files are a long case.
inline Case CourseDurabilityCase(int count) {
  const std::string n = std::to_string(count);
  return DurableAgainstNoFlush("course-durable-" + n, "a course of about " + n + " files in lessons", "course" + n,
                               false, count > 2000);
}

inline std::vector<Case> Cases() {
  return {
      ConvertCase("convert", "lines.js", "convert one file, {MIB} MiB lines"),
      ConvertCase("oneline", "oneline.js", "convert, no line breaks, {MIB} MiB"),
      // The floor of any converter: a read into memory and a write from it,
      // in the engine's chunks, on a file that stays below the system's
      // dirty-page limit, so that write-back does not decide the figure.
      {.name = "floor",
       .title = "convert one file, {FLOOR} MiB, against its floor",
       .prepare = {.remove = {"{D}/out"}},
       .commands = {{.label = "nbr convert", .pipeline = {{"{DRV}", "convert", "{D}/floor.js", "{D}/out"}}},
                    {.label = "dd", .pipeline = {{"dd", "if={D}/floor.js", "of={D}/out", "bs={CHUNK}K", "status=none"}}}},
       .rows = {{"nbr convert", "dd"}},
       .roundsTimes = 3},
      {.name = "detect",
       .title = "detect, no hit, {MIB} MiB",
       .commands = {{.label = "nbr detect", .pipeline = {{"{DRV}", "detect", "{D}/nohit.js"}}, .output = "{D}/count"},
                    {.label = "cat", .pipeline = {{"cat", "{D}/nohit.js"}}},
                    {.label = "grep",
                     .pipeline = {{"grep", "-c", "-F", "-e", "{P1}", "-e", "{P2}", "{D}/nohit.js"}},
                     .output = "{D}/count",
                     .worstStatus = 1},
                    {.label = "rg",
                     .pipeline = {{"rg", "-c", "-F", "-e", "{P1}", "-e", "{P2}", "{D}/nohit.js"}},
                     .output = "{D}/count",
                     .worstStatus = 1}},
       .rows = {{"nbr detect", "cat"}, {"grep", "cat"}, {"rg", "cat"}},
       .roundsTimes = 3},
      {.name = "memory",
       .title = "memory, one line",
       .prepare = {.remove = {"{D}/work_v1_0_0.js", "{D}/small_v1_0_0.js"},
                   .link = {{"{D}/oneline.js", "{D}/work.js"}, {"{D}/oneline-small.js", "{D}/small.js"}}},
       .commands = {{.label = "nbr update, 1 MiB line", .pipeline = {{"{DRV}", "update", "{D}/small.js"}}},
                    {.label = "nbr update, {MIB} MiB line", .pipeline = {{"{DRV}", "update", "{D}/work.js"}}}},
       .rows = {{"nbr update, 1 MiB line", "nbr update, 1 MiB line"},
                {"nbr update, {MIB} MiB line", "nbr update, 1 MiB line"}}},
      {.name = "walk",
       .title = "walk {FILES} files",
       .commands = {{.label = "nbr walk", .pipeline = {{"{DRV}", "walk", "{D}/tree"}}, .output = "{D}/list"},
                    {.label = "find",
                     .pipeline = {{"find", "{D}/tree", "-type", "f", "(", "-iname", "*.js", "-o", "-iname", "*.htm",
                                   ")"}},
                     .output = "{D}/list"},
                    {.label = "grep -rlF", .pipeline = {GrepTree("{D}/tree")}, .output = "{D}/list", .worstStatus = 1}},
       .rows = {{"nbr walk", "find"}, {"grep -rlF", "find"}}},
      {.name = "tree",
       .title = "update the tree",
       .prepare = {.remove = {"{D}/work"}, .linkTree = {{"{D}/tree", "{D}/work"}}},
       .commands = RunOfWork({{.label = "grep -rlF + sed -i",
                               .pipeline = {GrepTree("{D}/work"), {"xargs", "-r", "sed", "-i", "-f", "{D}/rows.sed"}}}}),
       .rows = {{"nbr run", "grep -rlF + sed -i"}, {"nbr run, no flush", "grep -rlF + sed -i"}}},
      DurabilityCase(200, false),
      DurabilityCase(2000, false),
      DurabilityCase(20000, false),
      CourseDurabilityCase(2000),
      CourseDurabilityCase(20000),
      DurabilityCase(200, true),
      DurabilityCase(2000, true),
      DurabilityCase(20000, true),
      // The Windows build of the same driver under Wine, against the native
      // one: the window has no command line, so the console driver stands
      // in for it.
      {.name = "wine",
       .title = "convert one file, {MIB} MiB, Windows build ({WTREE})",
       .prepare = {.remove = {"{D}/out"}},
       .commands = {{.label = "nbr convert", .pipeline = {{"{DRV}", "convert", "{D}/lines.js", "{D}/out"}}},
                    {.label = "nbr convert, Windows build under Wine",
                     .pipeline = {{"{WINE}", "{WDRV}", "convert", "{W:lines.js}", "{W:out}"}}},
                    {.label = "Wine start-up alone", .pipeline = {{"{WINE}", "{WDRV}", "noop"}}}},
       .rows = {{"nbr convert, Windows build under Wine", "nbr convert"}, {"Wine start-up alone", "nbr convert"}},
       .windows = true},
  };
}

}  // namespace bench

// Runs the benchmark's cases (bench/cases.h) and prints the report:
//   nbr_bench_run NAME=VALUE...
// with data=FOLDER (the generated data, see tools/bench.sh), drv=PROGRAM (the
// engine's bench driver), noflush=LIBRARY (the flush shim), rounds=N,
// slow-rounds=N, mib=N, files=N (the tree); for the Windows cases
// wine=LOADER, wdrv=PROGRAM and wine-tree=NAME; window=FILE for the window's
// case, as tools/bench-window.sh prints it; cases=NAME,NAME... to run only
// those cases (all but the long ones when not given); long=1 to run the
// long cases too.
//
// Every case runs its commands side by side: several rounds, the order
// rotated each round, each run after its preparation and a sync; the table
// gives the median and the fastest run, and the peak resident memory of
// the command (of its largest process, for a pipeline). Slow peers run in
// the first rounds only. Before the timing, the peers' output is checked to
// be the engine's on a sample.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/cases.h"
#include "bench/report.h"

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "\nbench: %s\n", what.c_str());
  std::exit(1);
}

class Settings {
 public:
  Settings(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
      const std::string arg = argv[i];
      const std::size_t equals = arg.find('=');
      if (equals == std::string::npos) Fail("not NAME=VALUE: " + arg);
      values_[arg.substr(0, equals)] = arg.substr(equals + 1);
    }
  }
  std::string Get(const std::string& name) const {
    const auto found = values_.find(name);
    return found == values_.end() ? "" : found->second;
  }
  std::string Need(const std::string& name) const {
    const std::string value = Get(name);
    if (value.empty()) Fail("no " + name + "= given");
    return value;
  }
  long Number(const std::string& name) const { return std::atol(Need(name).c_str()); }

 private:
  std::map<std::string, std::string> values_;
};

std::string Replaced(std::string text, const std::string& word, const std::string& value) {
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + value.size())) {
    text.replace(at, word.size(), value);
  }
  return text;
}

// Fills in the words in braces of bench/cases.h.
class Words {
 public:
  void Add(const std::string& word, const std::string& value) { words_.emplace_back("{" + word + "}", value); }
  std::string operator()(std::string text) const {
    for (std::size_t at = text.find("{W:"); at != std::string::npos; at = text.find("{W:")) {
      const std::size_t end = text.find('}', at);
      std::string windows = "Z:" + (*this)("{D}/" + text.substr(at + 3, end - at - 3));
      for (char& c : windows) c = c == '/' ? '\\' : c;
      text.replace(at, end - at + 1, windows);
    }
    for (const auto& [word, value] : words_) text = Replaced(text, word, value);
    return text;
  }

 private:
  std::vector<std::pair<std::string, std::string>> words_;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A command with its words filled in and the sd rows put in.
struct Ready {
  std::vector<std::vector<std::string>> pipeline;
  std::string input, output;
  bool noFlush;
  int worstStatus;
};

// The sd pipeline: one `sd -s SEARCHED REPLACEMENT` per row of {D}/rows.sd
// (a row a line, the two texts separated by a tab), then LF to CR LF.
std::vector<std::vector<std::string>> SdPipeline(const std::string& rowsFile) {
  std::vector<std::vector<std::string>> pipeline;
  std::istringstream rows(ReadFile(rowsFile));
  for (std::string line; std::getline(rows, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) Fail("a row without a tab in " + rowsFile);
    pipeline.push_back({"sd", "-s", line.substr(0, tab), line.substr(tab + 1)});
  }
  pipeline.push_back({"sd", "\\n", "\\r\\n"});
  return pipeline;
}

Ready Prepared(const bench::Command& command, const Words& words) {
  Ready ready{{}, words(command.input), words(command.output), command.noFlush, command.worstStatus};
  for (const std::vector<std::string>& process : command.pipeline) {
    if (process == bench::kSdRows) {
      for (const auto& sd : SdPipeline(words("{D}/rows.sd"))) ready.pipeline.push_back(sd);
      continue;
    }
    std::vector<std::string> argv;
    for (const std::string& arg : process) argv.push_back(words(arg));
    ready.pipeline.push_back(argv);
  }
  return ready;
}

struct Timed {
  double wallSeconds = 0;
  long peakKib = 0;
  int status = 0;  // of the pipeline's last process
};

int OpenOr(const std::string& path, int flags) {
  const int fd = open(path.empty() ? "/dev/null" : path.c_str(), flags, 0644);
  if (fd < 0) Fail("cannot open " + path);
  return fd;
}

// Runs `command` and times it: the wall-clock time from the first start to
// the last end, the largest resident set of its processes or of any
// process they waited for.
Timed Time(const Ready& command, const std::string& noFlushLibrary) {
  timespec start{}, end{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  int input = OpenOr(command.input, O_RDONLY);
  const int output = OpenOr(command.output, O_WRONLY | O_CREAT | O_TRUNC);
  std::vector<pid_t> children;
  for (std::size_t i = 0; i < command.pipeline.size(); ++i) {
    const bool last = i + 1 == command.pipeline.size();
    int link[2] = {-1, -1};
    if (!last && pipe(link) != 0) Fail("no pipe");
    const pid_t child = fork();
    if (child < 0) Fail("cannot fork");
    if (child == 0) {
      dup2(input, 0);
      dup2(last ? output : link[1], 1);
      for (int fd : {input, output, link[0], link[1]}) {
        if (fd > 2) close(fd);
      }
      if (command.noFlush) setenv("LD_PRELOAD", noFlushLibrary.c_str(), 1);
      std::vector<char*> argv;
      for (const std::string& arg : command.pipeline[i]) argv.push_back(const_cast<char*>(arg.c_str()));
      argv.push_back(nullptr);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    children.push_back(child);
    close(input);
    if (!last) {
      close(link[1]);
      input = link[0];
    }
  }
  close(output);
  Timed timed;
  for (pid_t child : children) {
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) Fail("lost a child");
    timed.peakKib = std::max(timed.peakKib, usage.ru_maxrss);
    timed.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  clock_gettime(CLOCK_MONOTONIC, &end);
  timed.wallSeconds = double(end.tv_sec - start.tv_sec) + double(end.tv_nsec - start.tv_nsec) / 1e9;
  return timed;
}

std::string Shown(const Ready& command) {
  std::string text;
  for (const auto& process : command.pipeline) {
    if (!text.empty()) text += " | ";
    for (const std::string& arg : process) text += (text.empty() || text.back() == ' ' ? "" : " ") + arg;
  }
  return text;
}

void Prepare(const bench::Preparation& preparation, const Words& words) {
  for (const std::string& path : preparation.remove) fs::remove_all(words(path));
  for (const auto& [from, to] : preparation.link) {
    fs::remove(words(to));
    fs::create_hard_link(words(from), words(to));
  }
  for (const auto& [from, to] : preparation.linkTree) {
    fs::remove_all(words(to));
    fs::copy(words(from), words(to), fs::copy_options::recursive | fs::copy_options::create_hard_links);
  }
  sync();
}

void RunCase(const bench::Case& c, const Words& words, const Settings& settings, bench::Report& report) {
  const long rounds = settings.Number("rounds") * c.roundsTimes;
  const long slowRounds = settings.Number("slow-rounds");
  std::vector<Ready> commands;
  for (const bench::Command& command : c.commands) commands.push_back(Prepared(command, words));
  std::fprintf(stderr, "bench: %-12s", c.name.c_str());
  const std::size_t n = commands.size();
  for (long r = 0; r < rounds; ++r) {
    for (std::size_t k = 0; k < n; ++k) {
      const std::size_t i = (k + static_cast<std::size_t>(r)) % n;
      if (c.commands[i].slow && r >= slowRounds) continue;
      Prepare(c.prepare, words);
      const Timed timed = Time(commands[i], settings.Need("noflush"));
      if (timed.status > commands[i].worstStatus) {
        Fail("'" + Shown(commands[i]) + "' ended with status " + std::to_string(timed.status));
      }
      report.AddRun(c.name, words(c.commands[i].label), timed.wallSeconds, timed.peakKib);
    }
    std::fprintf(stderr, ".");
  }
  std::fprintf(stderr, "\n");
  for (const bench::Row& row : c.rows) report.AddRow(c.name, words(c.title), words(row.label), words(row.reference));
}

// The peers convert the 16 MiB sample {D}/check.js as the engine does.
void CheckPeers(const Words& words, const std::string& noFlush) {
  const std::string sample = words("{D}/check.js");
  struct Converter {
    bench::Command command;
    std::string result;
  };
  const std::vector<Converter> converters = {
      {{.label = "nbr", .pipeline = {{"{DRV}", "convert", sample, "{D}/check.nbr"}}}, "{D}/check.nbr"},
      {{.label = "sed", .pipeline = {{bench::kSed[0], bench::kSed[1], bench::kSed[2], sample}}, .output = "{D}/check.sed"},
       "{D}/check.sed"},
      {{.label = "perl",
        .pipeline = {{bench::kPerl[0], bench::kPerl[1], bench::kPerl[2], sample}},
        .output = "{D}/check.perl"},
       "{D}/check.perl"},
      {{.label = "sd", .pipeline = {bench::kSdRows}, .input = sample, .output = "{D}/check.sd"}, "{D}/check.sd"},
  };
  const std::string ours = words(converters.front().result);
  for (const Converter& converter : converters) {
    const Ready ready = Prepared(converter.command, words);
    if (Time(ready, noFlush).status != 0) Fail("'" + Shown(ready) + "' failed");
    if (ReadFile(words(converter.result)) != ReadFile(ours)) Fail(converter.command.label + " converts differently");
  }
}

}  // namespace

int main(int argc, char** argv) {
  const Settings settings(argc, argv);
  Words words;
  words.Add("D", settings.Need("data"));
  words.Add("DRV", settings.Need("drv"));
  words.Add("P1", "indexOf(\"\\\\\")");
  words.Add("P2", "lastIndexOf(\"\\\\\")");
  words.Add("MIB", settings.Need("mib"));
  words.Add("FILES", settings.Need("files"));
  words.Add("CHUNK", settings.Need("chunk-kib"));
  words.Add("FLOOR", settings.Need("floor-mib"));
  words.Add("WINE", settings.Get("wine"));
  words.Add("WDRV", settings.Get("wdrv"));
  words.Add("WTREE", settings.Get("wine-tree"));

  CheckPeers(words, settings.Need("noflush"));
  bench::Report report;
  const std::string only = "," + settings.Get("cases") + ",";
  for (const bench::Case& c : bench::Cases()) {
    if (c.windows && settings.Get("wine").empty()) continue;
    if (only != ",," ? only.find("," + c.name + ",") == std::string::npos : c.lengthy && settings.Get("long") != "1") {
      continue;
    }
    RunCase(c, words, settings, report);
    // The durable runs' logs tell their flushes (the same with the shim).
    if (c.name.find("durable-") != std::string::npos) report.Set("log " + c.name, ReadFile(words("{D}/log")));
    if (c.name == "tree" && settings.Number("files") == 100000) {
      const std::string log = ReadFile(words("{D}/log"));
      if (log.rfind("1000 converted, 0 failed", 0) != 0) Fail("the tree run logged: " + log);
    }
  }
  if (!settings.Get("wine").empty()) report.Set("wine", settings.Get("wine-tree"));
  if (!settings.Get("window").empty()) {
    std::istringstream lines(ReadFile(settings.Get("window")));
    bench::WindowRun run;
    while (lines >> run.files >> run.windowSeconds >> run.consoleSeconds) report.AddWindowRun(run);
  }
  report.Print();
  return 0;
}

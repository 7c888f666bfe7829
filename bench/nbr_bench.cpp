// Runs the engine on given paths, for the benchmarks: nbr_bench MODE ARGS
//   convert IN OUT   streams IN through the converter into OUT in the
//                    engine's chunks, without the flush and the renames
//   update FILE...   nbrtest::ReferenceUpdateFile on each file, no backup kept
//   detect FILE...   NeedsUpdate on each file; prints how many need it
//   walk FOLDER      the walk's listings and name tests alone, reading no
//                    file; prints how many course files it met
//   run FOLDER [N]   UpdateFolder, no backup kept, in batches of N files
//                    (the engine's batches when not given); prints the
//                    log's counts and the flushes made (of a file, of a
//                    volume)
//   noop             does nothing (the start-up time of the program)
//   chunk            prints the engine's chunk in KiB (what it reads at once)
//   rows sed|perl|sd the replacement table's rows for a peer tool, from the
//                    engine's own table: a sed script, a perl -p script,
//                    or for `sd -s` each row's two texts, a tab between
// The same source builds natively and as a Windows console program, so a
// run under Wine shows what the Windows build costs beyond its core.
// Double-byte rule: code page 932 throughout, as on the course's systems.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "engine/conversion_stream.h"
#include "engine/course_names.h"
#include "engine/file_conversion.h"
#include "engine/folder_walk.h"
#include "engine/patterns.h"
#include "engine/scratch_buffer.h"
#include "engine/stream_converter.h"
#include "platform/file_seam.h"
#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/io_error.h"
#include "platform/path.h"
#include "tests/support/reference_update.h"

namespace {

void Convert(const std::string& from, const std::string& to, const platform::CodePage& codePage) {
  using platform::IoOperation;
  platform::InputFile in;
  platform::ThrowIfFailed(in.Open(from), IoOperation::Open, from);
  platform::OutputFile out;
  platform::ThrowIfFailed(out.CreateOrTruncate(to), IoOperation::Create, to);
  engine::StreamConverter converter(codePage);
  engine::ConvertStream(in, from, converter, [&](std::string_view converted) {
    platform::ThrowIfFailed(out.Write(converted.data(), converted.size()), IoOperation::Write, to);
  });
  platform::ThrowIfFailed(out.Close(), IoOperation::Write, to);
}

// The walk of UpdateFolder without the file treatment: the same listing,
// the same attribute filters, the same name test.
long Walk(const std::string& folder) {
  using namespace platform;
  long found = 0;
  const std::vector<FolderEntry> entries = ListFolder(folder, kAttrHidden | kAttrSystem);
  for (const FolderEntry& entry : entries) {
    if ((entry.attributes & kAttrDirectory) == 0 && engine::IsCourseFileName(entry.name)) ++found;
  }
  for (const FolderEntry& entry : entries) {
    if ((entry.attributes & kAttrDirectory) != 0 && (entry.attributes & kAttrReparsePoint) == 0) {
      found += Walk(JoinPath(folder, entry.name));
    }
  }
  return found;
}

class CountingSink : public engine::ProgressSink {
 public:
  void FileLogged(const engine::LoggedFile& file) override {
    ++(file.outcome == engine::Outcome::Converted ? converted : failed);
  }
  long converted = 0;
  long failed = 0;
};

// Returns `text` with a backslash before each byte in `special`.
std::string Escaped(std::string_view text, std::string_view special) {
  std::string out;
  for (char c : text) {
    if (special.find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

// Returns `text` with a backslash before each byte but letters and digits.
std::string PerlLiteral(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!std::isalnum(static_cast<unsigned char>(c))) out += '\\';
    out += c;
  }
  return out;
}

bool PrintRows(const std::string& tool) {
  using engine::patterns::kRows;
  for (const engine::patterns::Row& row : kRows) {
    if (tool == "sed") {  // GNU basic regular expressions
      std::printf("s/%s/%s/g\n", Escaped(row.searched, "\\.*[]^$/").c_str(),
                  Escaped(row.replacement, "\\&/").c_str());
    } else if (tool == "perl") {  // a backslash makes any other byte itself
      std::printf("s/%s/%s/g;\n", PerlLiteral(row.searched).c_str(), PerlLiteral(row.replacement).c_str());
    } else if (tool == "sd") {  // literal texts
      std::printf("%.*s\t%.*s\n", static_cast<int>(row.searched.size()), row.searched.data(),
                  static_cast<int>(row.replacement.size()), row.replacement.data());
    } else {
      return false;
    }
  }
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: nbr_bench convert IN OUT | update FILE... | detect FILE... |"
                       " walk FOLDER | run FOLDER | noop | chunk | rows sed|perl|sd\n");
  return 2;
}

// Counts the flushes that succeed, and every operation by its kind, for its
// lifetime (a seam of the file services, which costs a call per operation).
class FlushCounter : public platform::FileSeam {
 public:
  FlushCounter() : previous_(platform::SetFileSeam(this)) {}
  ~FlushCounter() { platform::SetFileSeam(previous_); }
  FlushCounter(const FlushCounter&) = delete;
  FlushCounter& operator=(const FlushCounter&) = delete;
  platform::OsStatus Before(const platform::FileEvent&) override { return {}; }
  void After(const platform::FileEvent& event, platform::OsStatus result) override {
    ++byKind[static_cast<std::size_t>(event.operation)];
    if (!result.ok()) return;
    if (event.operation == platform::FileOperation::Flush) ++files;
    if (event.operation == platform::FileOperation::FlushVolume) ++volumes;
  }
  long files = 0;
  long volumes = 0;
  long byKind[std::size(platform::kFileOperations)] = {};

 private:
  platform::FileSeam* previous_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string mode = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  const platform::CodePage codePage = platform::CodePage::ShiftJis();
  try {
    if (mode == "convert" && args.size() == 2) {
      Convert(args[0], args[1], codePage);
    } else if (mode == "update" && !args.empty()) {
      for (const std::string& file : args) {
        if (!nbrtest::ReferenceUpdateFile(file, false, codePage)) {
          std::fprintf(stderr, "nbr_bench: cannot convert %s\n", file.c_str());
          return 1;
        }
      }
    } else if (mode == "detect" && !args.empty()) {
      long hits = 0;
      for (const std::string& file : args) hits += engine::NeedsUpdate(file) ? 1 : 0;
      std::printf("%ld\n", hits);
    } else if (mode == "walk" && args.size() == 1) {
      std::printf("%ld\n", Walk(args[0]));
    } else if (mode == "run" && (args.size() == 1 || args.size() == 2)) {
      CountingSink sink;
      std::int32_t count = 0;
      engine::UpdateRun run{false, codePage, count, sink};
      if (args.size() == 2) run.limits.handles = std::stoul(args[1]);
      FlushCounter flushes;
      engine::UpdateFolder(args[0], 0, run);
      std::printf("%ld converted, %ld failed, %ld flushes of a file, %ld of a volume\n", sink.converted, sink.failed,
                  flushes.files, flushes.volumes);
      // NBR_BENCH_OPS=1: the file operations by kind (FileOperation's
      // order), on the standard error.
      if (const char* ops = std::getenv("NBR_BENCH_OPS"); ops != nullptr && std::string(ops) == "1") {
        for (const long kind : flushes.byKind) std::fprintf(stderr, "%ld ", kind);
        std::fprintf(stderr, "\n");
      }
    } else if (mode == "chunk" && args.empty()) {
      std::printf("%zu\n", engine::kChunkSize >> 10);
    } else if (mode == "rows" && args.size() == 1) {
      if (!PrintRows(args[0])) return Usage();
    } else if (mode != "noop") {
      return Usage();
    }
  } catch (const platform::IoError& error) {
    std::fprintf(stderr, "nbr_bench: %s: %s\n", error.path().c_str(), error.systemMessage().c_str());
    return 1;
  }
  return 0;
}

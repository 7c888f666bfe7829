/*
 * Makes the fault tests' input and judges the result. WriteCourseTree fills a folder with seeded
 * texts from CourseText and returns with each the bytes that a conversion must leave, so a test
 * can compare the disk against them after a run. SameTree compares files of the same name through
 * SameBytes, whose report stays short thanks to Excerpt. TestRun bundles one run's parameters, and
 * Outcomes maps what its sink collected by relative path.
 */
#include "tests/fault/fault_support.h"

#include <random>
#ifdef _WIN32
#include "platform/win32/windows_api.h"
#else
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/posix/native_path.h"
#endif

#include "engine/patterns.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/support/file_bytes.h"
#include "tests/support/reference_conversion.h"
#include "tools/coursegen/sample_course.h"

namespace nbrtest {

#ifdef _WIN32
const platform::OsErrorCode kFailureCode = ERROR_WRITE_FAULT;
const platform::OsErrorCode kRefusedCode = ERROR_WRITE_PROTECT;
const platform::OsErrorCode kHeldCode = ERROR_SHARING_VIOLATION;
#else
const platform::OsErrorCode kFailureCode = EIO;
const platform::OsErrorCode kRefusedCode = EACCES;
const platform::OsErrorCode kHeldCode = EBUSY;
#endif

#ifdef _WIN32
bool SetImmutable(const std::string&, bool) { return false; }
#else
// Reads the flag word, changes one bit and writes the word back, so the file's other flags stay as
// they are. Returns false when the open or either ioctl fails.
bool SetImmutable(const std::string& path, bool on) {
  const int fd = open(platform::posix::NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  int flags = 0;
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  // Skipped after a failed read: flags would then not hold the file's own bits, and writing them
  // could clear the others.
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}
#endif

namespace {

const char* const kPlain[] = {
    "var parts = path.split(\"\\\\\");",
    "if (s.indexOf(\"/\") >= 0) { n++; }",
    "document.write(\"<td>\x83\x8c\x83\x62\x83\x5c\x83\x93</td>\");",  // Shift_JIS, 0x5C as second byte
    "var dot = name.lastIndexOf(\".\");",
    "return s.indexOf(\"\\\\n\") < 0 ? a : b;",
    "",
};

// A few bytes of `bytes` from `offset`, printable.
std::string Excerpt(const std::string& bytes, std::size_t offset) {
  std::string text;
  for (std::size_t i = offset; i < bytes.size() && i < offset + 16; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    // A backslash is escaped as well, so a \x in the report stands for an escaped byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789abcdef";
      text += std::string("\\x") + kHex[c >> 4] + kHex[c & 15];
    }
  }
  return "\"" + text + "\"";
}

}  // namespace

::testing::AssertionResult SameBytes(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  // Starts up to 8 bytes before the difference: at 20 the excerpt covers offsets 12 to 27. Below 8
  // it starts at 0, since the unsigned subtraction would wrap.
  const std::size_t from = at < 8 ? 0 : at - 8;
  return ::testing::AssertionFailure() << actual.size() << " bytes where " << expected.size()
                                       << " were expected; they first differ at offset " << at << ": "
                                       << Excerpt(actual, from) << " against " << Excerpt(expected, from)
                                       << " (from offset " << from << ")";
}

::testing::AssertionResult SameTree(const Snapshot& actual, const Snapshot& expected) {
  ::testing::AssertionResult result = ::testing::AssertionSuccess();
  bool same = true;
  std::string report;
  for (const auto& [name, bytes] : actual) {
    const auto other = expected.find(name);
    if (other == expected.end()) {
      report += "\n  " + name + ": not expected";
    } else if (const ::testing::AssertionResult bytesSame = SameBytes(bytes, other->second); !bytesSame) {
      report += "\n  " + name + ": " + bytesSame.message();
    } else {
      continue;
    }
    same = false;
  }
  for (const auto& entry : expected) {
    if (!actual.count(entry.first)) {
      report += "\n  " + entry.first + ": missing";
      same = false;
    }
  }
  if (same) return result;
  return ::testing::AssertionFailure() << "the trees differ:" << report;
}

std::string CourseText(std::size_t bytes, int hits, unsigned seed) {
  std::mt19937 random(seed);
  std::string text;
  // The hits are spread evenly, the first half an interval in: 3000 bytes and 2 hits give an
  // interval of 1501, so rows go in at the first line starts at or after 750 and 2251.
  const std::size_t every = hits > 0 ? bytes / static_cast<std::size_t>(hits) + 1 : 0;
  std::size_t nextHit = every / 2;
  int done = 0;
  while (text.size() < bytes) {
    if (done < hits && text.size() >= nextHit) {
      text += coursegen::RowLine(static_cast<std::size_t>(done++) % engine::patterns::kRowCount);
      nextHit += every;
    } else {
      // The 6 is the number of entries in kPlain and must change with it.
      text += kPlain[random() % 6];
    }
    text += random() % 3 == 0 ? "\r\n" : "\n";
  }
  return text;
}

std::vector<TreeFile> WriteCourseTree(const std::string& root, unsigned seed) {
  std::mt19937 random(seed);
  for (const char* folder : {"a", "a\\b", "c"}) platform::CreateFolder(platform::JoinPath(root, folder));
  const char* const folders[] = {"", "a", "a\\b", "c"};
  const char* const extensions[] = {".js", ".htm", ".JS", ".css", ".js", ".htm"};
  std::vector<TreeFile> files;
  for (int i = 0; i < 24; ++i) {
    const std::string folder = folders[i % 4];
    const std::string extension = extensions[i % 6];
    const std::string name = (folder.empty() ? "" : folder + "\\") + "file" + std::to_string(i) + extension;
    const bool course = extension != ".css";
    // The cycles of 3 and 6 interlock: of every six files, numbers 0, 1 and 4 need the update, 2
    // and 5 are course files without hits, and 3 is the .css file.
    const bool needsUpdate = course && i % 3 != 2;
    // Files 0, 5, 10, 15 and 20 get from 1 MiB to just under 2 MiB, the others 200 to 20199 bytes.
    const std::size_t size = i % 5 == 0 ? (1u << 20) + random() % (1u << 20) : 200 + random() % 20000;
    TreeFile file{name, CourseText(size, needsUpdate ? 1 + i % 7 : 0, seed + i), "", course, needsUpdate};
    file.converted = needsUpdate ? ReferenceConvert(file.original, platform::CodePage::ShiftJis()) : file.original;
    WriteBytes(platform::JoinPath(root, name), file.original);
    files.push_back(std::move(file));
  }
  return files;
}

std::map<std::string, engine::Outcome> Outcomes(const VectorSink& sink, const std::string& folder) {
  std::map<std::string, engine::Outcome> outcomes;
  // Cuts the folder and one separator, so `folder` must come without a trailing one. A file logged
  // twice keeps its last outcome.
  for (const engine::LoggedFile& file : sink.files) outcomes[file.path.substr(folder.size() + 1)] = file.outcome;
  return outcomes;
}

TestRun::TestRun(bool keepBackup)
    : run{keepBackup, platform::CodePage::ShiftJis(), count, sink} {}

HoldBudget::HoldBudget(unsigned milliseconds)
    : previousBudget_(platform::SetHoldBudget(milliseconds)), previousHeartbeat_(platform::SetHoldHeartbeat(this)) {}

// Puts back what the constructor found, so that the heartbeat no longer points to this object once
// it is gone. Nested budgets must end in reverse order.
HoldBudget::~HoldBudget() {
  platform::SetHoldHeartbeat(previousHeartbeat_);
  platform::SetHoldBudget(previousBudget_);
}

}  // namespace nbrtest

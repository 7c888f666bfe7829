/*
 * Checks what an update leaves behind when it is cut off. RecordUpdateRun runs the update once in
 * a temporary folder and keeps its file operations and final files; WriteCrashRecord and
 * ReadCrashRecord carry such a record through a file. CrashCheck::Add hands the record to a
 * generator, which gives the possible states of the folder for each cut, and checks each distinct
 * state against the course's original and converted bytes. Where second runs are on, the update is
 * also run again from that state and must reach the files of the uninterrupted run. The counts and
 * first failures gather in the CrashCheck, and Expect, called after the records are added, reports
 * them and fails the test.
 */
#include "tests/fault/crash_check.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/fault/fault_support.h"
#include "tests/support/course_model.h"
#include "tests/support/temp_folder.h"

namespace nbrtest {

namespace {

// The run of the window's update: the walk, in batches of kCrashBatches,
// then the version marker.
void UpdateRun(const std::string& root, bool keepBackup) {
  TestRun run(keepBackup);
  run.run.limits = kCrashBatches;
  engine::UpdateFolder(root, 0, run.run);
  // The marker must come after the walk: CheckState reports a state in which ver.txt reads 1.0.2
  // while a file that the run converts is not yet in place.
  install::WriteNewVersion(root);
}

// The record's file: a tag, then each field as a count or a length and its
// bytes, little-endian, so that a record written by a 32-bit Windows test
// reads the same in a 64-bit native one.
constexpr char kTag[] = "nbr-crash-record-1";

class Writer {
 public:
  void Number(std::uint64_t value) {
    // Lowest byte first, always eight bytes: 258 is written as 2, 1 and six zeros, whatever the
    // machine's own byte order or word size.
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  }
  void Text(const std::string& text) {
    // The length goes first, so the bytes may hold anything, zeros and line ends included.
    Number(text.size());
    bytes_ += text;
  }
  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

class Reader {
 public:
  explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Number() {
    std::uint64_t value = 0;
    if (at_ + 8 > bytes_.size()) return Broken();
    // The step through unsigned char matters: where char is signed, a byte from 0x80 up would
    // widen to a negative number and set all the higher bits of the value.
    for (int i = 0; i < 8; ++i) value |= std::uint64_t(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    at_ += 8;
    return value;
  }
  std::string Text() {
    const std::uint64_t size = Number();
    // Subtracts instead of adding to at_, so a huge length from a damaged file cannot wrap around
    // and pass. at_ is never beyond the end, so the difference cannot wrap either.
    if (size > bytes_.size() - at_) return Broken(), std::string();
    std::string text = bytes_.substr(at_, size);
    at_ += size;
    return text;
  }
  bool ok() const { return ok_; }
  bool AtEnd() const { return at_ == bytes_.size(); }

 private:
  std::uint64_t Broken() {
    ok_ = false;
    // Going to the end makes every later read fail too, giving 0 or an empty text, so callers may
    // read on and test ok() once. AtEnd() is then true as well and proves nothing without ok().
    at_ = bytes_.size();
    return 0;
  }
  std::string bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

}  // namespace

void LayOutTree(const std::string& root, const std::set<std::string>& folders, const Snapshot& files) {
  // The set is sorted and a name sorts before any longer name that begins with it, so "a" is
  // created before the folders inside it. The files come last, when their folders exist.
  for (const std::string& folder : folders) platform::CreateFolder(platform::JoinPath(root, folder));
  for (const auto& [name, bytes] : files) WriteBytes(platform::JoinPath(root, name), bytes);
}

CrashRecord RecordUpdateRun(const std::string& title, const std::map<std::string, CourseFile>& course,
                            const std::set<std::string>& folders, bool keepBackup) {
  CrashRecord record;
  record.title = title;
  record.keepBackup = keepBackup;
  record.course = course;
  record.folders = folders;
  Snapshot before;
  for (const auto& [name, file] : course) before[name] = file.original;
  TempFolder recorded;
  record.root = recorded.path();
  LayOutTree(recorded.path(), folders, before);
  {
    // The recorder covers the run alone: the tree is laid out before it starts, so the writes of
    // the layout are not among the operations.
    FileRecorder recorder;
    UpdateRun(recorded.path(), keepBackup);
    record.operations = recorder.operations();
  }
  record.uninterrupted = TakeSnapshot(recorded.path());
  return record;
}

void WriteCrashRecord(const CrashRecord& record, const std::string& path) {
  Writer out;
  out.Text(kTag);
  out.Text(record.title);
  out.Number(record.keepBackup ? 1 : 0);
  out.Text(record.root);
  out.Number(record.course.size());
  for (const auto& [name, file] : record.course) {
    out.Text(name);
    out.Text(file.original);
    out.Text(file.converted);
  }
  out.Number(record.folders.size());
  for (const std::string& folder : record.folders) out.Text(folder);
  out.Number(record.operations.size());
  for (const RecordedOperation& op : record.operations) {
    out.Number(static_cast<std::uint64_t>(op.operation));
    out.Text(op.path);
    out.Text(op.target);
    out.Number(op.replaces ? 1 : 0);
    // Widened with its sign: a handle of -1 from a 32-bit run becomes 64 one bits and reads back
    // as -1 in a 64-bit one.
    out.Number(static_cast<std::uint64_t>(static_cast<std::int64_t>(op.handle)));
    out.Number(op.offset);
    out.Text(op.data);
    // Two flags in one number: 1 for ok, 2 for injected, so 3 means both. ReadCrashRecord takes
    // them apart with the same bits.
    out.Number((op.ok ? 1 : 0) | (op.injected ? 2 : 0));
  }
  out.Number(record.uninterrupted.size());
  for (const auto& [name, bytes] : record.uninterrupted) {
    out.Text(name);
    out.Text(bytes);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(out.bytes().data(), static_cast<std::streamsize>(out.bytes().size()));
  // Closed before the test below, so that an error in writing out the last buffered bytes is seen
  // too.
  file.close();
  EXPECT_TRUE(file) << "could not write " << path;
}

CrashRecord ReadCrashRecord(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  Reader in(std::string(std::istreambuf_iterator<char>(stream), {}));
  CrashRecord record;
  // A file that cannot be opened gives no bytes, so it ends here as well, with an empty record.
  // From here on the fields must be read in exactly the order in which WriteCrashRecord puts them.
  if (in.Text() != kTag) {
    ADD_FAILURE() << path << " is no crash record";
    return record;
  }
  record.title = in.Text();
  record.keepBackup = in.Number() != 0;
  record.root = in.Text();
  // The test of ok() ends the loop when the file is cut short; without it a damaged count could
  // keep the loop adding empty entries almost without end.
  for (std::uint64_t n = in.Number(); n > 0 && in.ok(); --n) {
    const std::string name = in.Text();
    CourseFile& course = record.course[name];
    course.original = in.Text();
    course.converted = in.Text();
  }
  for (std::uint64_t n = in.Number(); n > 0 && in.ok(); --n) record.folders.insert(in.Text());
  for (std::uint64_t n = in.Number(); n > 0 && in.ok(); --n) {
    RecordedOperation op;
    // The kind is stored as its enum number, so the writer and the reader must agree on the
    // numbering of FileOperation.
    op.operation = static_cast<platform::FileOperation>(in.Number());
    op.path = in.Text();
    op.target = in.Text();
    op.replaces = in.Number() != 0;
    op.handle = static_cast<std::intptr_t>(static_cast<std::int64_t>(in.Number()));
    op.offset = in.Number();
    op.data = in.Text();
    const std::uint64_t flags = in.Number();
    op.ok = (flags & 1) != 0;
    op.injected = (flags & 2) != 0;
    record.operations.push_back(std::move(op));
  }
  for (std::uint64_t n = in.Number(); n > 0 && in.ok(); --n) {
    const std::string name = in.Text();
    record.uninterrupted[name] = in.Text();
  }
  // Both tests are needed: a broken read also stands at the end, and a sound record may be
  // followed by bytes that do not belong to it.
  EXPECT_TRUE(in.ok() && in.AtEnd()) << path << " is cut short or has more than a record";
  return record;
}

#ifdef _WIN32
StatesInMemory::StatesInMemory() = default;
StatesInMemory::~StatesInMemory() = default;
#else
StatesInMemory::StatesInMemory() {
  const char* old = std::getenv("TMPDIR");
  // Copied at once, because setenv may make the pointer from getenv invalid. hadTmp_ tells an
  // unset variable from an empty one, so the destructor can restore either.
  savedTmp_ = old != nullptr ? old : "";
  hadTmp_ = old != nullptr;
  if (platform::GetAttributes("/dev/shm") != platform::kNoSuchFile) setenv("TMPDIR", "/dev/shm", 1);
}

StatesInMemory::~StatesInMemory() {
  if (hadTmp_) {
    setenv("TMPDIR", savedTmp_.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}
#endif

void CrashCheck::Invariant::Check(bool held, const CrashState& state, const std::string& what) {
  if (held) return;
  // Only the first failure is described; the later ones are just counted, since one fault can
  // break a great many states.
  if (failed++ == 0) first = state.description + ": " + what;
}

void CrashCheck::Add(const CrashRecord& record) {
  ++records_;
  Snapshot before;
  for (const auto& [name, file] : record.course) before[name] = file.original;
  const CrashStateGenerator generator(record.root, before, record.folders, record.operations, tornPoints_);
  cuts_ += generator.cuts();
  for (const RecordedOperation& op : record.operations) {
    // Only flushes that succeeded are counted.
    if (!op.ok) continue;
    volumeFlushes_ += op.operation == platform::FileOperation::FlushVolume ? 1 : 0;
    fileFlushes_ += op.operation == platform::FileOperation::Flush ? 1 : 0;
  }
  // Made anew for each record: a state that recurs at several cuts of one run is checked once, but
  // the same state from another record is checked again, against that record's course.
  DistinctStates seen(generator);
  for (std::size_t cut = 0; cut < generator.cuts(); ++cut) {
    generator.ForEachState(cut, [&](const CrashState& state) {
      ++generated_;
      if (!seen.Insert(state)) return;
      ++distinct_;
      CheckState(record, state);
    });
  }
}

void CrashCheck::CheckState(const CrashRecord& record, const CrashState& state) {
  for (const auto& [name, file] : record.course) {
    const std::string backup = ModelBackupName(name);
    const auto own = state.files.find(name);
    const bool backupOriginal = state.files.count(backup) && state.files.at(backup) == file.original;
    if (own != state.files.end()) {
      whole_.Check(own->second == file.original || own->second == file.converted, state,
                   name + " holds " + std::to_string(own->second.size()) + " other bytes");
    } else {
      // A file may be absent only if it needs converting and its backup holds the original; a file
      // that the update has no reason to touch must be there in every state.
      whole_.Check(file.converted != file.original && backupOriginal, state, name + " is missing");
    }
    const bool convertedHome = own != state.files.end() && own->second == file.converted;
    const bool originalKept = (own != state.files.end() && own->second == file.original) || backupOriginal;
    // Weaker than the check above, and about loss alone: a file with foreign bytes breaks whole_,
    // but kept_ still holds as long as the backup has the original.
    kept_.Check(convertedHome || originalKept, state, name + ": neither its original nor its converted form");
  }
  const auto marker = state.files.find("ver.txt");
  version_.Check(marker != state.files.end() && (marker->second == "1.0.0" || marker->second == "1.0.2"), state,
                 "ver.txt reads \"" + (marker != state.files.end() ? marker->second : "(missing)") + "\"");
  if (marker != state.files.end() && marker->second == "1.0.2") {
    for (const auto& [name, file] : record.course) {
      // The uninterrupted run is the measure here: a file that it left with its original bytes is
      // not expected to be converted. at() needs every course file to be in that run's snapshot
      // and throws otherwise.
      if (name == "ver.txt" || record.uninterrupted.at(name) == file.original) continue;  // not converted by the run
      const auto own = state.files.find(name);
      version_.Check(own != state.files.end() && own->second == file.converted, state,
                     "ver.txt reads 1.0.2 before " + name + " is converted in place");
    }
  }
  if (!secondRuns_) return;
  const std::string failure = SecondRun(record, state);
  converges_.Check(failure.empty(), state, failure);
}

std::string CrashCheck::SecondRun(const CrashRecord& record, const CrashState& state) {
  TempFolder again;
  LayOutTree(again.path(), state.folders, state.files);
  std::string failure;
  // An exception becomes the text of a broken invariant, so the remaining states are still
  // checked.
  try {
    UpdateRun(again.path(), record.keepBackup);
  } catch (const std::exception& error) {
    failure = std::string("the second run failed: ") + error.what();
  }
  Snapshot after = TakeSnapshot(again.path());
  for (const auto& [name, file] : record.course) {
    const std::string backup = ModelBackupName(name);
    // A backup that the uninterrupted run does not leave is tolerated if it holds the original. It
    // is counted and taken out of the snapshot, so that the comparison below does not report it as
    // extra.
    if (!record.uninterrupted.count(backup) && after.count(backup)) {
      ++leftBackups_;
      if (after.at(backup) != file.original) failure += " " + backup + " left behind, not the original;";
      after.erase(backup);
    }
  }
  // Skipped when a failure is already known, so the message names that first cause and not the
  // differences that follow from it.
  if (failure.empty() && after != record.uninterrupted) {
    for (const auto& [name, bytes] : after) {
      if (!record.uninterrupted.count(name)) failure += " " + name + " is extra;";
      else if (record.uninterrupted.at(name) != bytes) failure += " " + name + " differs;";
    }
    // The loop above goes over the files that are there, so it finds extra and differing ones;
    // missing ones show only from the other side.
    for (const auto& entry : record.uninterrupted) {
      if (!after.count(entry.first)) failure += " " + entry.first + " is missing;";
    }
  }
  return failure;
}

void CrashCheck::Expect(const std::string& title) const {
  std::printf("crash states, %s: %zu records, %zu cuts, %zu states, %zu distinct checked%s; %zu flushes of the "
              "volume, %zu of a file (ver.txt's among them)\n",
              title.c_str(), records_, cuts_, generated_, distinct_,
              secondRuns_ ? ("; " + std::to_string(leftBackups_) + " left a backup behind").c_str()
                          : " (second runs where the record is checked)",
              volumeFlushes_, fileFlushes_);
  for (const Invariant* invariant : {&whole_, &kept_, &version_, &converges_}) {
    // Without second runs this invariant was never tested, and printing it as held would mislead.
    if (invariant == &converges_ && !secondRuns_) continue;
    std::printf("  %-13s %s\n", invariant->name,
                invariant->failed == 0 ? "held in every state"
                                       : (std::to_string(invariant->failed) + " states broke it; first: " +
                                          invariant->first).c_str());
    EXPECT_EQ(invariant->failed, 0u) << title << ": " << invariant->name << ": " << invariant->first;
  }
  // Guards against a check that passes because it saw nothing. The bound is strict: two records
  // need at least 61 distinct states, and with no record at all 0 > 0 fails as well.
  EXPECT_GT(distinct_, 30u * records_) << title << ": the records must have reached the run";
}

}  // namespace nbrtest

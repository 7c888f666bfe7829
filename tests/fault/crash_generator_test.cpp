// The crash-state generator checked on a protocol whose one weakness is a
// torn write: records appended to a fresh file, each by one write, never
// flushed. Lost or partly persisted writes leave whole records; only a
// write that persists in part (a prefix of its sectors) leaves a record
// cut short. So the generator must find such states when it tears writes,
// and none when it does not.
#include <gtest/gtest.h>

#include "tests/fault/crash_states.h"

namespace {

using namespace nbrtest;
using platform::FileOperation;

constexpr std::size_t kRecord = 1024;  // two sectors

RecordedOperation Recorded(FileOperation kind, std::intptr_t handle, const std::string& path = {}) {
  RecordedOperation op;
  op.operation = kind;
  op.path = path;
  op.handle = handle;
  op.ok = true;
  return op;
}

// Three records, 'A', 'B', 'C', appended to "log" from `start` on (a
// first write that does not begin on a sector), then the file closed.
std::vector<RecordedOperation> AppendedRecords(std::size_t start) {
  std::vector<RecordedOperation> ops{Recorded(FileOperation::Create, 7, "root\\log")};
  if (start > 0) {
    RecordedOperation head = Recorded(FileOperation::Write, 7);
    head.data = std::string(start, 'h');
    ops.push_back(head);
    ops.push_back(Recorded(FileOperation::Flush, 7));
  }
  for (char fill : {'A', 'B', 'C'}) {
    RecordedOperation write = Recorded(FileOperation::Write, 7);
    write.offset = start + kRecord * static_cast<std::size_t>(fill - 'A');
    write.data = std::string(kRecord, fill);
    ops.push_back(write);
  }
  ops.push_back(Recorded(FileOperation::Close, 7));
  return ops;
}

// Returns the length of a record cut short in `bytes` (past the `start`
// bytes of the head), or 0 when it holds whole records only.
std::size_t CutRecord(const std::string& bytes, std::size_t start) { return (bytes.size() - start) % kRecord; }

TEST(CrashStateGeneratorTest, OnlyTornWritesCutARecordShort) {
  for (const std::size_t start : {std::size_t(0), std::size_t(100)}) {
    const std::vector<RecordedOperation> ops = AppendedRecords(start);
    for (const int tornPoints : {0, 2}) {
      const CrashStateGenerator generator("root", {}, {}, ops, tornPoints);
      std::set<std::size_t> cuts;  // the lengths of the records cut short
      std::set<std::size_t> records;  // whole records persisted, over the states
      for (std::size_t cut = 0; cut < generator.cuts(); ++cut) {
        generator.ForEachState(cut, [&](const CrashState& state) {
          const auto log = state.files.find("log");
          if (log == state.files.end()) return;
          const std::string& bytes = log->second;
          if (bytes.size() < start) return;  // the head, before its flush
          EXPECT_EQ(bytes.substr(0, start), std::string(start, 'h'));
          if (const std::size_t tail = CutRecord(bytes, start); tail != 0) {
            cuts.insert(tail);
          } else {
            records.insert((bytes.size() - start) / kRecord);
          }
        });
      }
      const std::string when = "head " + std::to_string(start) + ", torn points " + std::to_string(tornPoints);
      // Lost writes: every count of whole records, from none to all three.
      EXPECT_EQ(records, (std::set<std::size_t>{0, 1, 2, 3})) << when;
      if (tornPoints == 0) {
        EXPECT_TRUE(cuts.empty()) << when;
      } else {
        // Torn at the sector boundaries inside a record: 512 bytes in when it
        // starts on a sector, else the first boundary (412 bytes in) and the
        // last (924).
        const std::set<std::size_t> expected = start == 0 ? std::set<std::size_t>{512} : std::set<std::size_t>{412, 924};
        EXPECT_EQ(cuts, expected) << when;
      }
    }
  }
}

}  // namespace

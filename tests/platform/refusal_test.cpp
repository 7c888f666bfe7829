// The read-only and folder refusals: the rule over every attribute set that
// matters, then each file service that asks it, on real names (the tests
// run as root, where neither POSIX nor Wine would refuse by itself).
#include "platform/refusal.h"

#include <functional>
#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "platform/files.h"
#include "platform/replace_file.h"
#include "platform/temporary_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace platform;
using nbrtest::ReadBytes;
using nbrtest::WriteBytes;

constexpr Refusal kNone = Refusal::None;
constexpr Refusal kReadOnly = Refusal::ReadOnly;
constexpr Refusal kFolder = Refusal::Folder;

TEST(RefusalTest, EachChangeOfEachKindOfName) {
  struct Case {
    const char* what;
    FileAttributes attributes;
    Refusal remove, overwrite, replace;
  };
  const Case cases[] = {
      // kNoSuchFile has every bit set: it must not read as a read-only folder link.
      {"nothing", kNoSuchFile, kNone, kNone, kNone},
      {"normal file", 0, kNone, kNone, kNone},
      {"archived hidden system file", kAttrArchive | kAttrHidden | kAttrSystem, kNone, kNone, kNone},
      {"read-only file", kAttrReadOnly | kAttrArchive, kReadOnly, kReadOnly, kReadOnly},
      {"read-only hidden file", kAttrReadOnly | kAttrHidden, kReadOnly, kReadOnly, kReadOnly},
      // The system refuses to open a folder for writing itself.
      {"folder", kAttrDirectory, kFolder, kNone, kFolder},
      {"read-only folder", kAttrDirectory | kAttrReadOnly, kFolder, kNone, kFolder},
      // A link is deleted or replaced itself; only its read-only bit counts.
      {"link", kAttrReparsePoint, kNone, kNone, kNone},
      {"read-only link", kAttrReparsePoint | kAttrReadOnly, kNone, kReadOnly, kReadOnly},
      {"folder link", kAttrReparsePoint | kAttrDirectory, kNone, kNone, kNone},
      {"read-only folder link", kAttrReparsePoint | kAttrDirectory | kAttrReadOnly, kNone, kNone, kReadOnly},
  };
  for (const Case& c : cases) {
    const std::pair<NameChange, Refusal> expected[] = {
        {NameChange::Delete, c.remove}, {NameChange::Overwrite, c.overwrite}, {NameChange::Replace, c.replace}};
    for (const auto& [change, refusal] : expected) {
      const int which = static_cast<int>(change);
      EXPECT_EQ(RefusalOf(change, c.attributes), refusal) << c.what << ", change " << which;
      const OsStatus status = RefuseChange(change, c.attributes);
      EXPECT_EQ(status.ok(), refusal == kNone) << c.what << ", change " << which;
      if (!status.ok()) {
        EXPECT_EQ(status.condition(), FileError::Denied) << c.what << ", change " << which;
      }
    }
  }
}

// What bears a name: its bytes, "folder" or "nothing", and "(read-only)".
std::string Describe(const std::string& path) {
  const FileAttributes attributes = GetAttributes(path);
  if (attributes == kNoSuchFile) return "nothing";
  std::string what = (attributes & kAttrDirectory) != 0 ? "folder" : ReadBytes(path);
  if ((attributes & kAttrReadOnly) != 0) what += " (read-only)";
  return what;
}

class RefusingServicesTest : public nbrtest::TempFolderTest {};

// Each service on a name that a plain file, a read-only file, a folder or a
// read-only folder bears: what it answers and what the name bears after.
// A refused change leaves the name as it was (and MoveReplacing its
// replacement); the program's own leftover goes though it is read-only.
TEST_F(RefusingServicesTest, EachServiceOnEachKindOfName) {
  enum Kind { kFile, kReadOnlyFile, kFolderKind, kReadOnlyFolder };
  const char* const kinds[] = {"file", "read-only file", "folder", "read-only folder"};
  struct Service {
    const char* name;
    std::function<OsStatus(const std::string& path)> apply;
    const char* after[4];  // what the name bears after, by Kind; nullptr: refused, unchanged
  };
  const std::string replacement = dir / "new";
  const Service services[] = {
      {"RemoveFile", [](const std::string& path) { return RemoveFile(path); }, {"nothing"}},
      {"CreateOrTruncate",
       [](const std::string& path) {
         OutputFile out;
         const OsStatus status = out.CreateOrTruncate(path);
         out.Close();
         return status;
       },
       {""}},
      {"MoveReplacing", [&](const std::string& path) { return MoveReplacing(replacement, path); }, {"new"}},
      {"RemoveLeftover", [](const std::string& path) { return RemoveLeftover(path); }, {"nothing", "nothing"}},
  };
  for (const Service& service : services) {
    for (const Kind kind : {kFile, kReadOnlyFile, kFolderKind, kReadOnlyFolder}) {
      const std::string path = dir / "name.js";
      if (kind == kFolderKind || kind == kReadOnlyFolder) {
        ASSERT_TRUE(CreateFolder(path).ok());
      } else {
        WriteBytes(path, "old");
      }
      // Wine keeps no read-only bit on a folder; the row then tests a folder.
      if (kind == kReadOnlyFile || kind == kReadOnlyFolder) {
        ASSERT_TRUE(SetAttributes(path, kAttrReadOnly).ok());
      }
      WriteBytes(replacement, "new");
      const std::string before = Describe(path);

      const OsStatus status = service.apply(path);
      const char* after = service.after[kind];
      const std::string where = std::string(service.name) + " on a " + kinds[kind];
      EXPECT_EQ(status.ok(), after != nullptr) << where << ": " << status.code();
      if (after == nullptr) {
        EXPECT_EQ(status.condition(), FileError::Denied) << where << ": " << status.code();
      }
      EXPECT_EQ(Describe(path), after != nullptr ? std::string(after) : before) << where;
      // The replacement goes exactly when the name bears it.
      EXPECT_EQ(nbrtest::Exists(replacement), Describe(path) != "new") << where;
      nbrtest::RemoveTree(path);
      nbrtest::RemoveTree(replacement);
    }
  }
}

}  // namespace

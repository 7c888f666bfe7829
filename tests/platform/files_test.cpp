// The file-services contract; the same source runs on the POSIX backend and,
// under Wine, on the Win32 backend.
#include "platform/files.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "platform/file_stream.h"
#include "platform/pinned_folder.h"
#include "platform/temporary_file.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace platform;
using nbrtest::Exists;
using nbrtest::ReadBytes;
using nbrtest::WriteBytes;

class FilesTest : public nbrtest::TempFolderTest {};

// Sorted, so that the expectations do not depend on the order in which a listing returns its
// entries.
std::vector<std::string> Names(const std::vector<FolderEntry>& entries) {
  std::vector<std::string> names;
  for (const FolderEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(FilesTest, ListingHonoursAttributeFilters) {
  WriteBytes(dir / "a.js", "x");
  WriteBytes(dir / ".b.js", "x");
  SetAttributes(dir / ".b.js", kAttrHidden);
  ASSERT_TRUE(CreateFolder(dir / "sub").ok());
  ASSERT_TRUE(CreateFolder(dir / ".hid").ok());
  SetAttributes(dir / ".hid", kAttrHidden);

  using V = std::vector<std::string>;
  // The second argument names the attributes to leave out, not those to look for: 0 lists
  // everything, hidden and system drop the two dot names, and adding kAttrDirectory drops "sub" as
  // well.
  EXPECT_EQ(Names(ListFolder(dir.path(), 0)), (V{".b.js", ".hid", "a.js", "sub"}));
  EXPECT_EQ(Names(ListFolder(dir.path(), kAttrHidden | kAttrSystem)), (V{"a.js", "sub"}));
  EXPECT_EQ(Names(ListFolder(dir.path(), kAttrHidden | kAttrSystem | kAttrDirectory)), (V{"a.js"}));
  for (const FolderEntry& e : ListFolder(dir.path(), 0)) {
    EXPECT_EQ((e.attributes & kAttrDirectory) != 0, e.name == "sub" || e.name == ".hid") << e.name;
  }
  // A missing folder and a plain file both give an empty list, so a caller cannot tell them from
  // an empty folder by the result alone.
  EXPECT_TRUE(ListFolder(dir / "missing", 0).empty());
  EXPECT_TRUE(ListFolder(dir / "a.js", 0).empty());
}

TEST_F(FilesTest, AttributesOfFilesFoldersAndMissingNames) {
  WriteBytes(dir / "f.txt", "");
  // Only these three bits are compared, because a new file may carry others, such as the archive
  // bit on Windows.
  EXPECT_EQ(GetAttributes(dir / "f.txt") & (kAttrDirectory | kAttrReadOnly | kAttrHidden), 0u);
  EXPECT_NE(GetAttributes(dir.path()) & kAttrDirectory, 0u);
  // kNoSuchFile has every bit set, so callers must compare against it before testing single bits;
  // otherwise a missing name looks like a read-only folder.
  EXPECT_EQ(GetAttributes(dir / "none"), kNoSuchFile);
}

TEST_F(FilesTest, ReadOnlyFileCannotBeDeletedOrOverwrittenButCanBeRenamed) {
  const std::string file = dir / "ro.js";
  WriteBytes(file, "keep");
  ASSERT_TRUE(SetAttributes(file, kAttrReadOnly).ok());
  EXPECT_NE(GetAttributes(file) & kAttrReadOnly, 0u);

  EXPECT_FALSE(RemoveFile(file).ok());
  OutputFile out;
  EXPECT_FALSE(out.CreateOrTruncate(file).ok());
  // The refusal has to come before any truncation, or the content would be lost although the call
  // failed.
  EXPECT_EQ(ReadBytes(file), "keep");

  // A rename changes the name and not the content, so the read-only bit does not stop it. The bit
  // travels with the file and must be cleared before the delete below can succeed.
  ASSERT_TRUE(MoveNoReplace(file, dir / "moved.js").ok());
  EXPECT_NE(GetAttributes(dir / "moved.js") & kAttrReadOnly, 0u);
  ASSERT_TRUE(SetAttributes(dir / "moved.js", 0).ok());
  EXPECT_TRUE(RemoveFile(dir / "moved.js").ok());
  EXPECT_FALSE(Exists(dir / "moved.js"));
}

TEST_F(FilesTest, RenameFailsOntoAnExistingName) {
  WriteBytes(dir / "a", "A");
  WriteBytes(dir / "b", "B");
  const OsStatus status = MoveNoReplace(dir / "a", dir / "b");
  EXPECT_FALSE(status.ok());
  // condition() is the portable reason the test relies on; the raw code() differs between systems
  // and serves only as the failure message.
  EXPECT_EQ(status.condition(), FileError::AlreadyExists) << status.code();
  EXPECT_EQ(ReadBytes(dir / "a"), "A");
  EXPECT_EQ(ReadBytes(dir / "b"), "B");

  EXPECT_TRUE(MoveNoReplace(dir / "a", dir / "c").ok());
  EXPECT_FALSE(Exists(dir / "a"));
  EXPECT_EQ(ReadBytes(dir / "c"), "A");
  EXPECT_FALSE(MoveNoReplace(dir / "missing", dir / "d").ok());
}

TEST_F(FilesTest, CreateNewRefusesAnExistingName) {
  WriteBytes(dir / "t", "old");
  OutputFile out;
  const OsStatus status = out.CreateNew(dir / "t");
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.condition(), FileError::AlreadyExists) << status.code();
  EXPECT_EQ(ReadBytes(dir / "t"), "old");
  ASSERT_TRUE(CreateFolder(dir / "d").ok());
  // A folder takes up the name just as a file does.
  EXPECT_FALSE(OutputFile().CreateNew(dir / "d").ok());

  OutputFile fresh;
  ASSERT_TRUE(fresh.CreateNew(dir / "u").ok());
  ASSERT_TRUE(fresh.Write("new", 3).ok());
  ASSERT_TRUE(fresh.Flush().ok());
  ASSERT_TRUE(fresh.Close().ok());
  EXPECT_EQ(ReadBytes(dir / "u"), "new");
}

TEST_F(FilesTest, DeleteFailsOnFoldersAndMissingFiles) {
  ASSERT_TRUE(CreateFolder(dir / "d").ok());
  EXPECT_FALSE(RemoveFile(dir / "d").ok());
  EXPECT_FALSE(RemoveFile(dir / "none").ok());
  EXPECT_FALSE(CreateFolder(dir / "d").ok());
  EXPECT_TRUE(RemoveFolder(dir / "d").ok());
}

TEST_F(FilesTest, EveryByteValueRoundTripsExactly) {
  std::string bytes;
  // Each round adds 256 shifted byte values and 5 bytes that a text-mode stream could alter (line
  // ends and 0x1A), which gives 300 * 261 = 78,300 bytes.
  for (int round = 0; round < 300; ++round) {
    for (int b = 0; b < 256; ++b) bytes.push_back(static_cast<char>((b + round) & 0xFF));
    bytes += "\r\n\n\r\x1A";
  }
  const std::string file = dir / "bin.js";
  OutputFile out;
  ASSERT_TRUE(out.CreateNew(file).ok());
  // 78 full blocks and a last one of 300 bytes. The reads below use 777 bytes, so block borders on
  // the two sides do not line up and a byte lost at a border would show.
  for (std::size_t at = 0; at < bytes.size(); at += 1000) {
    ASSERT_TRUE(out.Write(bytes.data() + at, std::min<std::size_t>(1000, bytes.size() - at)).ok());
  }
  ASSERT_TRUE(out.Close().ok());

  InputFile in;
  ASSERT_TRUE(in.Open(file).ok());
  std::string back;
  char buffer[777];
  // `got` starts at 1 only to enter the loop. The end of the file is a successful read of 0 bytes,
  // not an error.
  for (std::size_t got = 1; got != 0;) {
    ASSERT_TRUE(in.Read(buffer, sizeof buffer, got).ok());
    back.append(buffer, got);
  }
  EXPECT_EQ(back, bytes);
  EXPECT_FALSE(InputFile().Open(dir / "none").ok());
  EXPECT_FALSE(InputFile().Open(dir.path()).ok());
}

TEST_F(FilesTest, DoubleByteNamesWithBackslashSecondByte) {
  if (!CodePage::Ansi().IsDoubleByte()) GTEST_SKIP() << "the ANSI code page is single-byte";
  const std::string folder = dir / "\x95\x5C";  // 表
  ASSERT_TRUE(CreateFolder(folder).ok());
  // The path holds two 0x5C bytes in a row: the first ends the folder's double-byte character and
  // only the second is a separator. Code that scans byte by byte would split the name in the wrong
  // place.
  WriteBytes(folder + "\\\x83\x5C.js", "x");  // ソ.js: 83 5C
  EXPECT_EQ(Names(ListFolder(dir.path(), 0)), std::vector<std::string>{"\x95\x5C"});
  EXPECT_EQ(Names(ListFolder(folder, 0)), std::vector<std::string>{"\x83\x5C.js"});
  EXPECT_EQ(ReadBytes(folder + "\\\x83\x5C.js"), "x");
}

TEST_F(FilesTest, TemporaryFileIsRemovedUnlessMovedToItsName) {
  {
    TemporaryFile temporary;  // dropped while open, as an exception would
    ASSERT_TRUE(temporary.Create(dir / "t1").ok());
    ASSERT_TRUE(temporary.file().Write("abc", 3).ok());
  }
  {
    TemporaryFile temporary;  // the final name is taken
    WriteBytes(dir / "taken", "mine");
    ASSERT_TRUE(temporary.Create(dir / "t2").ok());
    // The failed move leaves the file under its temporary name, so the destructor still has to
    // remove t2, and "taken" must keep its own content.
    EXPECT_FALSE(temporary.MoveTo(dir / "taken").ok());
  }
  {
    TemporaryFile temporary;
    ASSERT_TRUE(temporary.Create(dir / "t3").ok());
    ASSERT_TRUE(temporary.file().Write("abc", 3).ok());
    ASSERT_TRUE(temporary.file().Close().ok());
    // After a successful move the destructor must no longer delete anything, or "final" would
    // vanish at the end of this block.
    EXPECT_TRUE(temporary.MoveTo(dir / "final").ok());
  }
  {
    TemporaryFile temporary;  // a failed create removes nothing
    EXPECT_FALSE(temporary.Create(dir / "taken").ok());
    // The empty path shows that the object took no ownership. Had it kept the name, its destructor
    // would delete a file it never created.
    EXPECT_TRUE(temporary.path().empty());
  }
  // Checked after all four destructors have run: t1, t2 and t3 are gone, and only the moved file
  // and the untouched one remain.
  EXPECT_EQ(Names(ListFolder(dir.path(), 0)), (std::vector<std::string>{"final", "taken"}));
  EXPECT_EQ(ReadBytes(dir / "final"), "abc");
  EXPECT_EQ(ReadBytes(dir / "taken"), "mine");
}

TEST_F(FilesTest, PinnedFolderIsAPlainFolderInWhichEveryServiceWorks) {
  WriteBytes(dir / "f.js", "x");
  ASSERT_TRUE(CreateFolder(dir / "sub").ok());
  // Pinning takes existing folders only; a file or a missing name is refused.
  EXPECT_FALSE(PinnedFolder().Pin(dir / "f.js").ok());
  EXPECT_FALSE(PinnedFolder().Pin(dir / "missing").ok());
  // Both pins last until the end of the test, so each call below runs with the folder and its
  // parent pinned. A pin that blocked listing, renaming or deleting inside would fail here.
  PinnedFolder outer, inner;
  ASSERT_TRUE(outer.Pin(dir.path()).ok());
  ASSERT_TRUE(inner.Pin(dir / "sub").ok());
  const std::string sub = dir / "sub";
  WriteBytes(sub + "\\a.js", "abc");
  EXPECT_EQ(Names(ListFolder(sub, 0)), std::vector<std::string>{"a.js"});
  EXPECT_EQ(Names(ListFolder(sub, 0)), std::vector<std::string>{"a.js"});  // each listing from the start
  ASSERT_TRUE(MoveNoReplace(sub + "\\a.js", sub + "\\b.js").ok());
  EXPECT_EQ(ReadBytes(sub + "\\b.js"), "abc");
  EXPECT_EQ(GetAttributes(sub + "\\a.js"), kNoSuchFile);
  ASSERT_TRUE(SetAttributes(sub + "\\b.js", kAttrReadOnly).ok());
  EXPECT_NE(GetAttributes(sub + "\\b.js") & kAttrReadOnly, 0u);
  // The read-only rule holds in a pinned folder too, so the bit is cleared before the file can go.
  EXPECT_FALSE(RemoveFile(sub + "\\b.js").ok());
  ASSERT_TRUE(SetAttributes(sub + "\\b.js", 0).ok());
  EXPECT_TRUE(RemoveFile(sub + "\\b.js").ok());
  ASSERT_TRUE(CreateFolder(sub + "\\deep").ok());
  EXPECT_TRUE(RemoveFolder(sub + "\\deep").ok());
  EXPECT_TRUE(ListFolder(sub, 0).empty());
}

}  // namespace

// The Windows backend's decisions that keep an elevated run inside the
// course, against a stand-in for the Windows calls that answers as Windows
// does where Wine does not (tests/platform/windows_stand_in.h): a file
// link is opened as itself and refused, never followed; a junction is no
// folder to walk; a name being deleted is waited for; the one-copy mutex is
// seen from other sessions.
#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "platform/pinned_folder.h"
#include "platform/retry.h"
#include "tests/platform/windows_stand_in.h"
#include "vcl/single_instance.h"

namespace {

using nbrtest::WindowsStandIn;
using platform::FileError;

bool WasOpened(const WindowsStandIn& standIn, const std::string& path) {
  const auto& opened = standIn.opened();
  return std::find(opened.begin(), opened.end(), path) != opened.end();
}

class WindowsDecisions : public ::testing::Test {
 protected:
  WindowsDecisions() {
    standIn.AddFolder("S:\\course");
    standIn.AddFolder("S:\\outside");
    standIn.AddFile("S:\\outside\\secret.js");
  }
  WindowsStandIn standIn;
};

// Opened for reading, a course file is opened as itself: a link's target,
// outside the course, is never reached, and the link is refused.
TEST_F(WindowsDecisions, CourseFileOpensOnlyAsItself) {
  standIn.AddFile("S:\\course\\a.js");
  standIn.AddFileLink("S:\\course\\link.js", "S:\\outside\\secret.js");

  platform::InputFile plain;
  EXPECT_TRUE(plain.Open("S:\\course\\a.js").ok());

  platform::InputFile link;
  const platform::OsStatus opened = link.Open("S:\\course\\link.js");
  EXPECT_EQ(opened.condition(), FileError::NotPlainFile);
  EXPECT_FALSE(WasOpened(standIn, "S:\\outside\\secret.js")) << "the link was followed";
}

// A folder is pinned only when it is a plain folder: a junction, opened as
// itself, bears the reparse attribute, and a file in a folder's place is
// no folder.
TEST_F(WindowsDecisions, OnlyAPlainFolderIsPinned) {
  standIn.AddFolder("S:\\course\\lesson");
  standIn.AddJunction("S:\\course\\junction", "S:\\outside");
  standIn.AddFile("S:\\course\\file");
  struct Case {
    const char* folder;
    FileError condition;
  };
  for (const Case& c : {Case{"S:\\course\\lesson", FileError::None}, Case{"S:\\course\\junction", FileError::NotPlainFile},
                        Case{"S:\\course\\file", FileError::Missing}}) {
    platform::PinnedFolder pin;
    EXPECT_EQ(pin.Pin(c.folder).condition(), c.condition) << c.folder;
  }
  EXPECT_FALSE(WasOpened(standIn, "S:\\outside")) << "the junction was followed";
}

// A name whose file another program still holds after deleting it refuses
// every open until that program closes it: the create waits for it (the
// name may be gone by the time its refusal is looked into), and gives up
// after the hold budget when it never goes.
TEST_F(WindowsDecisions, DeletePendingNameIsWaitedFor) {
  const unsigned budget = platform::SetHoldBudget(200);
  standIn.AddFile("S:\\course\\a.js.tmp");
  standIn.MarkDeletePending("S:\\course\\a.js.tmp", 2);
  platform::OutputFile created;
  EXPECT_TRUE(created.CreateNew("S:\\course\\a.js.tmp").ok());
  EXPECT_EQ(standIn.OpenAttempts("S:\\course\\a.js.tmp"), 3);

  standIn.AddFile("S:\\course\\b.js.tmp");
  standIn.MarkDeletePending("S:\\course\\b.js.tmp", -1);
  platform::OutputFile refused;
  EXPECT_EQ(refused.CreateNew("S:\\course\\b.js.tmp").condition(), FileError::Denied);
  EXPECT_GT(standIn.OpenAttempts("S:\\course\\b.js.tmp"), 1) << "the hold was not waited for";
  platform::SetHoldBudget(budget);
}

// One copy per machine: a copy in another session (a deployment tool's, as
// SYSTEM, or a user's desktop) holds the global name, which this copy
// sees; a session's own names and another version's are not this one's.
TEST_F(WindowsDecisions, OneCopyIsSeenFromOtherSessions) {
  struct Case {
    const wchar_t* othersMutex;  // nullptr: no other copy
    bool denied;
    bool onlyCopy;
  };
  for (const Case& c : {Case{nullptr, false, true}, Case{L"Global\\NBRUpdate-1.0.2", false, false},
                        Case{L"Global\\NBRUpdate-1.0.2", true, false}, Case{L"Local\\NBRUpdate-1.0.2", false, true},
                        Case{L"Global\\NBRUpdate-1.0.1", false, true}}) {
    WindowsStandIn session;
    if (c.othersMutex != nullptr) session.AddOtherSessionsMutex(c.othersMutex, c.denied);
    vcl::SingleInstance instance;
    EXPECT_EQ(instance.Acquire(), c.onlyCopy) << (c.othersMutex != nullptr ? "another copy's mutex" : "none")
                                              << (c.denied ? ", denied" : "");
  }
}

}  // namespace

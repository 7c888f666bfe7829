// Power loss at every moment of an undo run. A small course is updated with
// backups (and the copy of ver.txt), one of its files then edited by hand;
// the undo of that tree is recorded through the file seam, and every state
// that a power loss may leave (tests/fault/crash_states.h) is laid onto the
// disk and the undo run again, as the administrator's next start would.
// Checked in each state:
//   whole files    every course file is under its own name and holds its
//                  original or its converted bytes (the edited one its edit);
//   nothing lost   each original is under its own or its backup name, and
//                  the edited file's backup stays;
//   ver.txt        "1.0.0" or "1.0.2", never empty or torn;
//   converges      the second run ends with the tree of an uninterrupted
//                  undo: the course as before the update, the edited file
//                  and its backup aside.
#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "engine/folder_walk.h"
#include "install/install_folder.h"
#include "platform/files.h"
#include "platform/path.h"
#include "tests/fault/crash_check.h"
#include "tests/fault/crash_states.h"
#include "tests/fault/fault_support.h"
#include "tests/fault/file_recorder.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_folder.h"
#include "tests/support/vector_sink.h"

namespace {

using namespace nbrtest;

const char kEdited[] = "lesson\\edited.js";

void Undo(const std::string& root) {
  std::int32_t count = 0;
  VectorSink sink;
  engine::UndoRun run{platform::CodePage::ShiftJis(), count, sink};
  engine::UndoFolder(root, 0, run);
  install::RestoreOldVersion(root);
}

TEST(UndoCrashStates, EveryStateAPowerLossLeavesConverges) {
  Snapshot original;
  original["ver.txt"] = "1.0.0";
  original["cookie.js"] = CourseText(3000, 2, 71);
  original["default.htm"] = CourseText(1500, 1, 72);
  original["finished.htm"] = CourseText(800, 0, 73);
  original["setting.htm"] = CourseText(600, 0, 74);
  original["nbr.css"] = "body { margin: 0; }\n";
  original["lesson\\big.js"] = CourseText(std::size_t(5) << 19, 40, 75);  // 2.5 MiB, several chunks
  original[kEdited] = CourseText(700, 1, 76);
  const std::set<std::string> folders{"lesson"};

  // The tree that the undo starts from: updated with backups, one file edited.
  Snapshot updated;
  {
    TempFolder course;
    LayOutTree(course.path(), folders, original);
    TestRun run(true);
    engine::UpdateFolder(course.path(), 0, run.run);
    install::KeepOldVersion(course.path());
    install::WriteNewVersion(course.path());
    WriteBytes(course.path() + "\\" + kEdited, "the teacher's edit\r\n");
    updated = TakeSnapshot(course.path());
  }
  ASSERT_TRUE(updated.count("lesson\\big_v1_0_0.js"));

  TempFolder recorded;
  LayOutTree(recorded.path(), folders, updated);
  std::vector<RecordedOperation> operations;
  {
    FileRecorder recorder;
    Undo(recorded.path());
    operations = recorder.operations();
  }
  const Snapshot uninterrupted = TakeSnapshot(recorded.path());
  Snapshot expected = original;
  expected[kEdited] = updated.at(kEdited);
  expected[engine::BackupNameOf(kEdited)] = original.at(kEdited);
  ASSERT_EQ(uninterrupted, expected);

  const CrashStateGenerator generator(recorded.path(), updated, folders, operations, 8);
  DistinctStates seen(generator);
  std::size_t distinct = 0;
  std::vector<std::string> broken;
  auto check = [&](bool held, const CrashState& state, const std::string& what) {
    if (!held && broken.size() < 5) broken.push_back(state.description + ": " + what);
  };
  for (std::size_t cut = 0; cut < generator.cuts(); ++cut) {
    generator.ForEachState(cut, [&](const CrashState& state) {
      if (!seen.Insert(state)) return;
      ++distinct;
      for (const auto& [name, bytes] : original) {
        if (name == "ver.txt") continue;
        const auto own = state.files.find(name);
        const auto backup = state.files.find(engine::BackupNameOf(name));
        check(own != state.files.end() && (own->second == bytes || own->second == updated.at(name)), state,
              name + ": neither its original nor its converted bytes under its name");
        check((own != state.files.end() && own->second == bytes) ||
                  (backup != state.files.end() && backup->second == bytes),
              state, name + ": its original is lost");
      }
      check(state.files.count(engine::BackupNameOf(kEdited)) == 1, state, "the edited file's backup is gone");
      const auto marker = state.files.find("ver.txt");
      check(marker != state.files.end() && (marker->second == "1.0.0" || marker->second == "1.0.2"), state,
            "ver.txt is torn");

      TempFolder again;
      LayOutTree(again.path(), state.folders, state.files);
      try {
        Undo(again.path());
        check(TakeSnapshot(again.path()) == uninterrupted, state, "the second undo ends elsewhere");
      } catch (const std::exception& error) {
        check(false, state, std::string("the second undo failed: ") + error.what());
      }
    });
  }
  std::printf("undo crash states: %zu cuts, %zu distinct states checked\n", generator.cuts(), distinct);
  EXPECT_TRUE(broken.empty()) << broken.front();
  EXPECT_GT(distinct, 20u);
}

}  // namespace

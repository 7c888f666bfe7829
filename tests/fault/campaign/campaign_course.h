// The small course that the fault campaign runs on, the folder beside it
// whose bytes no run may change, and the tests' own model of what a run
// without faults makes of it (the reference conversion, not the engine).
#pragma once

#include <string>
#include <vector>

#include "tests/fault/campaign/fault_plan.h"
#include "tests/support/course_model.h"  // the model's names

namespace nbrtest {

struct CampaignFile {
  std::string name;      // relative to the course folder, "\" between names
  std::string original;  // its bytes as laid out
  bool treated;          // a course file that the walk treats (.js, .htm, not hidden)
  bool exact = false;    // made by its exact name (exact_names.h): beside one that differs only in case
};

// The courses of the campaign: the plain one, and the same with names that
// Windows takes for one another, letter case ignored ("a\Case.js" beside
// "a\case.js", "c\x.js" beside a folder "c\X.JS"), whose files an update
// fails before it renames anything: its runs without faults end with 3.
enum class CourseKind { Plain, CaseNames };

// The course: the six marker files (ver.txt naming 1.0.1), course files
// that need the update in the folder and two levels below it (one of them
// past the engine's chunk, so that it takes several reads and writes),
// course files that need none, and files that are no course files. The
// run's batches (engine::DefaultBatchLimits) hold all of its files, so that
// the one batch spans the four folders: a fault on a folder's pin or
// listing falls while the batch holds the folders walked before it, and a
// fault in the renames after some folders' renames.
std::vector<CampaignFile> CampaignCourse(CourseKind kind = CourseKind::Plain);

// The outside folder's files: a course-like file, a backup-like name and a
// temporary-like name, which no run may touch.
std::vector<CampaignFile> OutsideFiles();

// Writes `files` under `root` (created, with the folders their names
// need), each marked `exact` by its exact name. Returns false when a file
// cannot be written.
bool LayOut(const std::string& root, const std::vector<CampaignFile>& files);

// The model of `mode`'s run on the course `kind`: the tree before it (for
// the undo: the course after a /BACKUP run) and after it, computed with the
// reference conversion; a course file whose name is another entry's of
// its folder, ASCII letter case ignored, stays as it was.
CourseModel ModelOf(RunMode mode, CourseKind kind = CourseKind::Plain);

}  // namespace nbrtest

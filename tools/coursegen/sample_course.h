// A sample course for trying the updater and for tests and benchmarks: the
// six marker files, lessons in subfolders, scripts and pages with the old
// backslash path handling (a line for each row of the replacement table),
// Japanese text in Shift_JIS bytes, ASCII names.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace coursegen {

struct CourseOptions {
  int lessons = 3;               // folders lesson01, lesson02, ...
  int pagesPerLesson = 2;        // pages with the old handling in each lesson
  int fillerLines = 12;          // lines of Japanese text in each file
  std::string version = "1.0.1"; // first line of ver.txt
};

struct CourseSummary {
  // Paths relative to the course folder ("lesson01\page1.htm"), sorted.
  std::vector<std::string> needsUpdate;  // .js and .htm files holding a detection pattern
  std::vector<std::string> untouched;    // every other file
};

// A line of script (no line end) that holds the searched text of row `row`
// of the replacement table (engine/patterns.h): the courses of the tools
// and of the tests are made of these lines, so that every row of the table
// reaches them.
std::string RowLine(std::size_t row);

// The lines of the rows that are detection patterns (`detected`) or only
// replaced, in the table's order.
std::vector<std::string> RowLines(bool detected);

// Writes the course into `folder` (created when missing; its parent must
// exist), replacing files of the same names. Returns what it wrote.
// Throws platform::IoError when a file cannot be created or written.
CourseSummary WriteSampleCourse(const std::string& folder, const CourseOptions& options = {});

}  // namespace coursegen

// coursegen FOLDER [LESSONS [PAGES [LINES [VERSION]]]]: writes a sample
// course into FOLDER and lists the files that need the update.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tools/coursegen/sample_course.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 6) {
    std::fprintf(stderr, "usage: coursegen FOLDER [LESSONS [PAGES [LINES [VERSION]]]]\n");
    return 2;
  }
  coursegen::CourseOptions options;
  if (argc > 2) options.lessons = std::atoi(argv[2]);
  if (argc > 3) options.pagesPerLesson = std::atoi(argv[3]);
  if (argc > 4) options.fillerLines = std::atoi(argv[4]);
  if (argc > 5) options.version = argv[5];
  try {
    const coursegen::CourseSummary summary = coursegen::WriteSampleCourse(argv[1], options);
    std::printf("%zu files need the update, %zu do not\n", summary.needsUpdate.size(),
                summary.untouched.size());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "coursegen: %s\n", error.what());
    return 1;
  }
  return 0;
}

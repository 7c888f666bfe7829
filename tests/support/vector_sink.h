// A progress sink for tests that keeps every file it is told of.
#pragma once

#include <string>
#include <vector>

#include "engine/progress_log.h"

namespace nbrtest {

class VectorSink : public engine::ProgressSink {
 public:
  void FileLogged(const engine::LoggedFile& file) override { files.push_back(file); }
  // The log's lines for the files, in the order told.
  std::vector<std::wstring> Lines() const {
    std::vector<std::wstring> lines;
    for (const engine::LoggedFile& file : files) lines.push_back(engine::FormatLogLine(file));
    return lines;
  }
  std::vector<engine::LoggedFile> files;
};

}  // namespace nbrtest

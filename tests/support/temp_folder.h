// A fresh, uniquely named folder for one test, removed with all it holds
// when the test ends (read-only files, and names that the system's calls
// cannot reach, included).
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "tests/support/file_bytes.h"  // RemoveTree

namespace nbrtest {

class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();

  const std::string& path() const { return path_; }
  // Returns path() + "\" + name.
  std::string operator/(const std::string& name) const;

 private:
  std::string path_;
};

// Fixture that gives each test its own TempFolder `dir`.
class TempFolderTest : public ::testing::Test {
 protected:
  TempFolder dir;
};

}  // namespace nbrtest

// A fresh, uniquely named folder for one test, removed with all it holds
// when the test ends (read-only files included).
#pragma once

#include <string>

#include <gtest/gtest.h>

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

// Removes `path` and everything below it; links are removed, not followed.
void RemoveTree(const std::string& path);

// Fixture that gives each test its own TempFolder `dir`.
class TempFolderTest : public ::testing::Test {
 protected:
  TempFolder dir;
};

}  // namespace nbrtest

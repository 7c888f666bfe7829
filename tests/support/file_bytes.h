// Whole-file helpers for tests, on the platform's file services.
#pragma once

#include <map>
#include <string>

namespace nbrtest {

// Creates or empties `path` and writes `bytes` into it; fails the test on error.
void WriteBytes(const std::string& path, const std::string& bytes);

// Returns the bytes of `path`; fails the test on error.
std::string ReadBytes(const std::string& path);

// Returns true when something bears the name `path`.
bool Exists(const std::string& path);

// Every file below `root`, relative name ("a\\b.js") to bytes; a link to a
// folder is not followed.
using Snapshot = std::map<std::string, std::string>;
Snapshot TakeSnapshot(const std::string& root);

// Removes `path` and everything below it; links are removed, not followed.
void RemoveTree(const std::string& path);

}  // namespace nbrtest

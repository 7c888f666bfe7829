// The course's install folder: its marker files and the version marker
// ver.txt.
#pragma once

#include <string>

namespace install {

// Returns true when folder + "\" + each of ver.txt, cookie.js, default.htm,
// finished.htm, setting.htm and nbr.css exists and is not a folder.
bool CheckInstallFolder(const std::string& folder);

// Returns true when the first line of folder + "\ver.txt" (up to LF or
// CR LF) is exactly "1.0.0" or "1.0.1". Throws platform::IoError when the
// file cannot be opened or read.
bool IsOldVersion(const std::string& folder);

// Replaces the content of folder + "\ver.txt" with the five bytes "1.0.2".
// Throws platform::IoError when it cannot be created or written.
void WriteNewVersion(const std::string& folder);

}  // namespace install

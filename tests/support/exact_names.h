// Entries made by a name exactly as given, where the system's own calls
// would take the name for another or refuse it: two names that differ only
// in case, a character that Windows refuses ("f?.js"), a final "." or " "
// ("u.dir."), as a Unix file server holds them. Without GoogleTest: the
// fault campaign's program takes them too.
#pragma once

#include <string>

namespace nbrtest {

// Makes the file `folder`\`name` holding `bytes` (`folder` exists; `name`
// in ANSI bytes, "\" between names where it lies below a folder that only
// its exact name reaches: "u.dir.\y.js"). Natively the file services make it; under Wine a Unix
// shell does, on the Unix side of the folder (the name in UTF-8, as Wine
// reads it). Returns false when it cannot (on Windows itself, or where no
// Unix shell answers).
bool MakeFileByExactName(const std::string& folder, const std::string& name, const std::string& bytes);

// The same for a folder `folder`\`name`.
bool MakeFolderByExactName(const std::string& folder, const std::string& name);

// Removes `path` and all below it, names that the system's calls cannot
// reach included (under Wine through a Unix shell). Does nothing when
// nothing bears the name.
void RemoveTreeByExactNames(const std::string& path);

}  // namespace nbrtest

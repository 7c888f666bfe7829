// The comparison of a file's conversion with a file on disk, written
// nowhere: what the check asks (would the update change a byte?) and what
// the undo asks (is the course file still its backup's conversion?).
#pragma once

#include <string>

#include "platform/code_page.h"

namespace engine {

// Returns true when the conversion of the file `source` (StreamConverter
// under `codePage`) is byte for byte the content of the file `compared`;
// `source` and `compared` may be the same file. Both are read in chunks
// side by side, and the reading stops at the first difference. A file that
// is no plain file (a link, a device) counts as a difference: nothing is
// read through it.
// Throws platform::IoError when either cannot be opened or read.
bool ConversionMatches(const std::string& source, const std::string& compared, const platform::CodePage& codePage);

// Returns true when the files `source` and `compared` hold the same bytes,
// compared as ConversionMatches does, without the conversion.
// Throws platform::IoError when either cannot be opened or read.
bool FilesEqual(const std::string& source, const std::string& compared);

}  // namespace engine

// What the check (/CHECK) says of one course file: what an update would do
// with it, found without writing anything.
#pragma once

#include <string>

#include "platform/code_page.h"

namespace engine {

enum class CheckVerdict {
  Unchanged,  // the update would leave every byte of it as it is
  Due,        // the update would convert it, and change at least one byte
  Fails,      // the update would log it as failed
};

// Returns what a Conversion (either backup switch, `codePage`) would make of
// the course file `path`:
//   - Fails when it is no plain file (NeedOf);
//   - Unchanged when it holds no detection pattern, or when its conversion
//     is byte for byte the file (ConversionMatches: a pattern's bytes
//     inside double-byte characters, which the conversion leaves alone),
//     whatever its names;
//   - Fails on a refusal of its names (engine::WriteRefusal, as
//     BackupRefusal and TemporaryRefusal tell it without a create);
//   - else Due.
// Nothing is written; a leftover temporary, which the update would put
// right first, does not count.
// Throws platform::IoError when the file cannot be opened or read.
CheckVerdict CheckFile(const std::string& path, const platform::CodePage& codePage);

}  // namespace engine

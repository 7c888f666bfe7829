// A plain whole-buffer, line-by-line form of the conversion, written for the
// tests to compare the streaming engine with: split into lines at LF or
// CR LF, apply each row of the table to the whole line in turn, write each
// line with CR LF.
#pragma once

#include <string>

#include "platform/code_page.h"

namespace nbrtest {

std::string ReferenceConvert(const std::string& content, const platform::CodePage& codePage);

bool ReferenceNeedsUpdate(const std::string& content);

}  // namespace nbrtest

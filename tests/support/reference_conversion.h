// A plain whole-buffer, line-by-line form of the conversion, written for the
// tests to compare the streaming engine with: split into lines at LF or
// CR LF, apply each row of the table to the whole line in turn, write each
// line with CR LF. It keeps its own copy of the table, written out apart
// from the engine's, so that a fault in the engine's table shows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/code_page.h"

namespace nbrtest {

struct ReferenceRow {
  std::string searched;
  std::string replacement;
};

// The rows of the replacement table, in order. (Inline in the header, so
// that it is built before any table of the tests that refers to it.)
inline const std::vector<ReferenceRow> kReferenceRows = {
    {"indexOf(\"\\\\\")", "indexOf(\"/\")"},
    {"lastIndexOf(\"\\\\\")", "lastIndexOf(\"/\")"},
    {"\"skeleton\\\\target.htm\"", "\"skeleton/target.htm\""},
    {"SetLessonItemCookie(name);", "SetLessonItemCookie(name.replace(/\\\\/,\"/\"));"},
};

std::string ReferenceConvert(const std::string& content, const platform::CodePage& codePage);

bool ReferenceNeedsUpdate(const std::string& content);

// Returns the least output that a streaming conversion must have given out
// after `fed` bytes of input: it may hold back fewer bytes than the longest
// searched text, and no row shortens its text by more than one byte in 13.
std::size_t ReferenceLeastOutput(std::size_t fed);

}  // namespace nbrtest

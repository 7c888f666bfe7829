// A plain whole-buffer, line-by-line form of the conversion, written for the
// tests to compare the streaming engine with: split into lines at LF or
// CR LF, apply each row of the table to the whole line in turn, write each
// line with CR LF. It keeps its own copy of the table's texts, written out
// apart from the engine's, so that a fault in the engine's table shows; which
// rows are detection patterns it takes from the engine's table (the
// reference checks the search, not that choice).
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "platform/code_page.h"

namespace nbrtest {

struct ReferenceRow {
  std::string searched;
  std::string replacement;
};

// The rows of the replacement table, in order, as many as the engine's.
// (Inline in the header, so that it is built before any table of the tests
// that refers to it.)
inline const auto kReferenceRows = std::to_array<ReferenceRow>({
    {"indexOf(\"\\\\\")", "indexOf(\"/\")"},
    {"lastIndexOf(\"\\\\\")", "lastIndexOf(\"/\")"},
    {"\"skeleton\\\\target.htm\"", "\"skeleton/target.htm\""},
    {"SetLessonItemCookie(name);", "SetLessonItemCookie(name.replace(/\\\\/,\"/\"));"},
});

std::string ReferenceConvert(const std::string& content, const platform::CodePage& codePage);

// Returns true when `content` holds the searched text of a row that the
// engine's table marks as a detection pattern.
bool ReferenceNeedsUpdate(const std::string& content);

// Returns the least output that a streaming conversion must have given out
// after `fed` bytes of input: it may hold back fewer bytes than the longest
// searched text, and what it gave out is at least the table's least ratio
// of a replacement's length to its searched text's.
std::size_t ReferenceLeastOutput(std::size_t fed);

}  // namespace nbrtest

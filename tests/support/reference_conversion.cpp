/*
 * Converts a whole text in memory, line by line, as the result to hold the engine's against.
 * ReferenceConvert cuts the lines and passes each through every row in table order, so a later row
 * sees what an earlier one put in. The other two functions answer from the same rows whether a
 * text needs the conversion and how much output is due after a given input.
 */
#include "tests/support/reference_conversion.h"

#include <algorithm>
#include <tuple>

#include "engine/patterns.h"

namespace nbrtest {

namespace {

// ReferenceNeedsUpdate pairs the two tables by index, so they must be equally long.
static_assert(std::tuple_size_v<decltype(kReferenceRows)> == engine::patterns::kRowCount,
              "the reference and the engine's table have different numbers of rows");

// Returns true when `pos` starts a character of `line`, walking forward from
// the line's start.
bool StartsCharacter(const std::string& line, std::size_t pos, const platform::CodePage& codePage) {
  // Steps over a double-byte character whole: with a lead byte at 0 and `pos` 1, i goes from 0 to
  // 2 and the answer is false.
  std::size_t i = 0;
  while (i < pos) i += codePage.IsLeadByte(static_cast<unsigned char>(line[i])) ? 2 : 1;
  return i == pos;
}

std::string ApplyRow(const std::string& line, const std::string& from, const std::string& to,
                     const platform::CodePage& codePage) {
  std::string result;
  std::size_t done = 0;
  for (std::size_t at = line.find(from); at != std::string::npos; at = line.find(from, at)) {
    if (!StartsCharacter(line, at, codePage)) {
      ++at;
      continue;
    }
    result.append(line, done, at - done).append(to);
    // Goes on behind the searched text in the unchanged line, so a row never searches its own
    // replacement.
    at += from.size();
    done = at;
  }
  return result.append(line, done, std::string::npos);
}

}  // namespace

std::string ReferenceConvert(const std::string& content, const platform::CodePage& codePage) {
  std::string out;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    const std::size_t next = end == std::string::npos ? content.size() : end + 1;
    if (end == std::string::npos) end = content.size();
    // Drops a CR only before an LF: "a\r\n" has its LF at 2, so end becomes 1. A last line without
    // LF keeps its CR and still gets CR LF below.
    if (end > start && end < content.size() && content[end - 1] == '\r') --end;
    std::string line = content.substr(start, end - start);
    for (const ReferenceRow& row : kReferenceRows) line = ApplyRow(line, row.searched, row.replacement, codePage);
    out += line;
    out += "\r\n";
    start = next;
  }
  return out;
}

bool ReferenceNeedsUpdate(const std::string& content) {
  for (std::size_t i = 0; i < kReferenceRows.size(); ++i) {
    if (engine::patterns::kRows[i].role == engine::patterns::Role::Detected &&
        content.find(kReferenceRows[i].searched) != std::string::npos) {
      return true;
    }
  }
  return false;
}

std::size_t ReferenceLeastOutput(std::size_t fed) {
  std::size_t longest = 0;
  double leastRatio = 1;  // of output to input bytes
  for (const ReferenceRow& row : kReferenceRows) {
    longest = std::max(longest, row.searched.size());
    leastRatio = std::min(leastRatio, double(row.replacement.size()) / double(row.searched.size()));
  }
  // The longest text has 26 bytes and the least ratio is 12/13, so 38 bytes fed count as 13, and
  // 12 less the small margin is cut to 11. The margin keeps rounding from raising the bound; the
  // test before it keeps the unsigned difference from wrapping.
  return fed < longest ? 0 : static_cast<std::size_t>(double(fed - (longest - 1)) * leastRatio - 1e-6);
}

}  // namespace nbrtest

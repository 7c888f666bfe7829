// The detection patterns and the replacement table, each text once. Each
// "\\" in the course's text is two backslash bytes. The positions that the
// vector searches stop at are derived from the texts here, at compile time.
#pragma once

#include <cstddef>
#include <string_view>

#include "engine/byte_search.h"

namespace engine::patterns {

// One row of the replacement table.
struct Row {
  std::string_view searched;
  std::string_view replacement;
  // Where the converter's search stops within `searched` (see IsConverterStop).
  std::size_t stop;
};

constexpr Row MakeRow(std::string_view searched, std::string_view replacement) {
  return Row{searched, replacement, FirstConverterStop(searched)};
}

// Applied to every line in this order.
inline constexpr Row kRows[] = {
    MakeRow("indexOf(\"\\\\\")", "indexOf(\"/\")"),
    MakeRow("lastIndexOf(\"\\\\\")", "lastIndexOf(\"/\")"),
    MakeRow("\"skeleton\\\\target.htm\"", "\"skeleton/target.htm\""),
    MakeRow("SetLessonItemCookie(name);", "SetLessonItemCookie(name.replace(/\\\\/,\"/\"));"),
};

// One detection pattern, with where the detection search stops within it
// (see IsDetectionStop).
struct Detected {
  std::string_view text;
  std::size_t stop;
};

constexpr Detected MakeDetected(std::string_view text) { return Detected{text, FirstDetectionStop(text)}; }

// A file needs the update when it holds one of these: the texts of rows 1 and 2.
inline constexpr Detected kDetected[] = {MakeDetected(kRows[0].searched), MakeDetected(kRows[1].searched)};

constexpr std::size_t LongestSearched() {
  std::size_t longest = 0;
  for (const Row& row : kRows) longest = row.searched.size() > longest ? row.searched.size() : longest;
  return longest;
}

constexpr std::size_t LatestStop() {
  std::size_t latest = 0;
  for (const Row& row : kRows) latest = row.stop > latest ? row.stop : latest;
  return latest;
}

constexpr std::size_t LongestDetected() {
  std::size_t longest = 0;
  for (const Detected& pattern : kDetected) longest = pattern.text.size() > longest ? pattern.text.size() : longest;
  return longest;
}

// Returns true when no replacement makes a text more than twice as long.
constexpr bool NoRowMoreThanDoubles() {
  for (const Row& row : kRows) {
    if (row.replacement.size() > 2 * row.searched.size()) return false;
  }
  return true;
}

// Returns true when every row holds a byte that the converter's search
// stops at.
constexpr bool EveryRowHasAStop() {
  for (const Row& row : kRows) {
    if (row.stop == std::string_view::npos) return false;
  }
  return true;
}

// The same for the detection patterns and the detection search.
constexpr bool EveryPatternHasAStop() {
  for (const Detected& pattern : kDetected) {
    if (pattern.stop == std::string_view::npos) return false;
  }
  return true;
}

inline constexpr std::size_t kLongestSearched = LongestSearched();
inline constexpr std::size_t kLatestStop = LatestStop();
inline constexpr std::size_t kLongestDetected = LongestDetected();

// The converter finds a row only through a stop of its search within it,
// and detection likewise.
static_assert(EveryRowHasAStop(), "a row of the table holds no byte that the converter's search stops at");
static_assert(EveryPatternHasAStop(), "a detection pattern holds no byte that the detection search stops at");
// The output buffer is sized for every LF becoming CR LF and every text
// at most doubling.
static_assert(NoRowMoreThanDoubles(), "a replacement more than doubles its text");
static_assert(kRows[0].searched.size() == 13 && kRows[1].searched.size() == 17 &&
              kRows[2].searched.size() == 22 && kRows[3].searched.size() == 26 &&
              kRows[3].replacement.size() == 44);

}  // namespace engine::patterns

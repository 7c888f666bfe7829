// The replacement table, each text once; each row says whether its searched
// text is also a detection pattern. Each "\\" in the course's text is two
// backslash bytes. Everything the searches and the converter need from the
// rows (the detection patterns, probes, lengths, how far to look) is derived
// here at compile time; adding a row is one line of kRows.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "engine/probe.h"

namespace engine::patterns {

// What a row's searched text is for.
enum class Role {
  Replaced,  // replaced in the files that the conversion rewrites
  Detected,  // that, and a detection pattern: a file holding it needs the update
};

// One row of the replacement table.
struct Row {
  std::string_view searched;
  std::string_view replacement;
  Role role;
};

// Applied to every line in this order.
inline constexpr Row kRows[] = {
    {"indexOf(\"\\\\\")", "indexOf(\"/\")", Role::Detected},
    {"lastIndexOf(\"\\\\\")", "lastIndexOf(\"/\")", Role::Detected},
    {"\"skeleton\\\\target.htm\"", "\"skeleton/target.htm\"", Role::Replaced},
    {"SetLessonItemCookie(name);", "SetLessonItemCookie(name.replace(/\\\\/,\"/\"));", Role::Replaced},
};
inline constexpr std::size_t kRowCount = sizeof kRows / sizeof kRows[0];

// Returns how many rows are detection patterns.
constexpr std::size_t CountDetected() {
  std::size_t count = 0;
  for (const Row& row : kRows) count += row.role == Role::Detected ? 1 : 0;
  return count;
}

inline constexpr std::size_t kDetectedCount = CountDetected();
static_assert(kDetectedCount > 0, "no row of the table is a detection pattern");

// Returns the searched texts of the rows marked Detected, in the rows' order.
constexpr std::array<std::string_view, kDetectedCount> DetectedTexts() {
  std::array<std::string_view, kDetectedCount> texts;
  std::size_t n = 0;
  for (const Row& row : kRows) {
    if (row.role == Role::Detected) texts[n++] = row.searched;
  }
  return texts;
}

// A file needs the update when it holds one of these.
inline constexpr std::array<std::string_view, kDetectedCount> kDetected = DetectedTexts();

// The probes of the converter's search, one per row in the rows' order,
// and of the detection search, one per pattern.
// (Each probe is its own constant, so that each derivation gets the
// compiler's whole budget for constant evaluation.)
template <std::size_t I>
inline constexpr Probe kRowProbe = ProbeOf(kRows[I].searched);
template <std::size_t I>
inline constexpr Probe kDetectionProbe = ProbeOf(kDetected[I]);
template <std::size_t... I>
constexpr std::array<Probe, sizeof...(I)> RowProbes(std::index_sequence<I...>) {
  return {kRowProbe<I>...};
}
template <std::size_t... I>
constexpr std::array<Probe, sizeof...(I)> DetectionProbes(std::index_sequence<I...>) {
  return {kDetectionProbe<I>...};
}
inline constexpr std::array<Probe, kRowCount> kRowProbes = RowProbes(std::make_index_sequence<kRowCount>());
inline constexpr std::array<Probe, kDetectedCount> kDetectionProbes =
    DetectionProbes(std::make_index_sequence<kDetectedCount>());

constexpr std::size_t LongestSearched() {
  std::size_t longest = 0;
  for (const Row& row : kRows) longest = row.searched.size() > longest ? row.searched.size() : longest;
  return longest;
}

constexpr std::size_t LatestStop() {
  std::size_t latest = 0;
  for (const Probe& probe : kRowProbes) latest = probe.stop > latest ? probe.stop : latest;
  return latest;
}

constexpr std::size_t LongestDetected() {
  std::size_t longest = 0;
  for (std::string_view pattern : kDetected) longest = pattern.size() > longest ? pattern.size() : longest;
  return longest;
}

inline constexpr std::size_t kLongestSearched = LongestSearched();
inline constexpr std::size_t kLatestStop = LatestStop();
inline constexpr std::size_t kLongestDetected = LongestDetected();

// Returns true when `a` and `b` can overlap in some text: when a suffix of
// one is a prefix of the other, or one holds the other.
constexpr bool CanOverlap(std::string_view a, std::string_view b) {
  // b starts `shift` bytes after a's start (before it when negative).
  for (long shift = 1 - static_cast<long>(b.size()); shift < static_cast<long>(a.size()); ++shift) {
    bool agree = true;
    for (long i = shift < 0 ? 0 : shift; agree && i < static_cast<long>(a.size()) &&
                                         i - shift < static_cast<long>(b.size());
         ++i) {
      agree = a[static_cast<std::size_t>(i)] == b[static_cast<std::size_t>(i - shift)];
    }
    if (agree) return true;
  }
  return false;
}

// Returns true when every text is ASCII without CR or LF, and no searched
// text is empty. So a text never spans lines, and one that starts a
// character (in any code page) leaves the next byte starting one too:
// a replacement moves no character boundary behind it.
constexpr bool TextsArePlainAscii() {
  for (const Row& row : kRows) {
    if (row.searched.empty()) return false;
    for (std::string_view text : {row.searched, row.replacement}) {
      for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\n' || c == '\r') return false;
      }
    }
  }
  return true;
}

// Returns true when no two rows' texts can overlap. Then the matches of all
// rows in a line are apart from each other, so that the converter can take
// them in one pass from left to right instead of one pass per row.
constexpr bool NoTwoRowsOverlap() {
  for (std::size_t i = 0; i < kRowCount; ++i) {
    for (std::size_t j = i + 1; j < kRowCount; ++j) {
      if (CanOverlap(kRows[i].searched, kRows[j].searched)) return false;
    }
  }
  return true;
}

// Returns true when no replacement can take part in a match of a later row,
// which the rows applied in order would find and one pass never sees.
constexpr bool NoReplacementFormsALaterMatch() {
  for (std::size_t i = 0; i < kRowCount; ++i) {
    for (std::size_t j = i + 1; j < kRowCount; ++j) {
      if (CanOverlap(kRows[i].replacement, kRows[j].searched)) return false;
    }
  }
  return true;
}

// Returns true when no replacement makes a text more than twice as long.
constexpr bool NoRowMoreThanDoubles() {
  for (const Row& row : kRows) {
    if (row.replacement.size() > 2 * row.searched.size()) return false;
  }
  return true;
}

// Returns true when every text's probe tests the text's own bytes, so that
// the search stops at every occurrence of it.
template <std::size_t N>
constexpr bool ProbesFitTheirTexts(const std::array<Probe, N>& probes, const std::string_view* texts) {
  for (std::size_t i = 0; i < N; ++i) {
    for (const ProbeByte& test : probes[i].bytes) {
      const std::size_t at = probes[i].stop + test.offset;
      if (at >= texts[i].size() || texts[i][at] != test.byte || test.offset > kProbeLookAhead) return false;
    }
  }
  return true;
}

constexpr bool RowProbesFit() {
  std::string_view texts[kRowCount];
  for (std::size_t i = 0; i < kRowCount; ++i) texts[i] = kRows[i].searched;
  return ProbesFitTheirTexts(kRowProbes, texts);
}

static_assert(TextsArePlainAscii(), "a text of the table is not plain ASCII on one line");
static_assert(NoTwoRowsOverlap(), "two rows' texts can overlap: one pass would not apply them in order");
static_assert(NoReplacementFormsALaterMatch(), "a replacement can form part of a later row's match");
// The output buffer is sized for every LF becoming CR LF and every text
// at most doubling.
static_assert(NoRowMoreThanDoubles(), "a replacement more than doubles its text");
static_assert(RowProbesFit() && ProbesFitTheirTexts(kDetectionProbes, kDetected.data()));

}  // namespace engine::patterns

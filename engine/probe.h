// The probes of the byte searches, worked out at compile time: a search
// does not look for whole texts but, for each text, tests a few of its
// rarest bytes (its probe) and stops wherever all of them stand. This is
// the arithmetic alone, below both the table (engine/patterns.h, which
// derives its rows' probes with it) and the searches (engine/byte_search.h).
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace engine {

// A probe tests this many bytes of its text ...
inline constexpr std::size_t kProbeBytes = 4;
// ... all within this many bytes from the first of them, where the search
// stops. (A narrow span lets the probes of all texts share their loads.)
inline constexpr std::size_t kProbeSpan = 6;
// The bytes after a stop that a search reads.
inline constexpr std::size_t kProbeLookAhead = kProbeSpan - 1;

// One byte that a probe tests, `offset` bytes after the stop.
struct ProbeByte {
  std::size_t offset = 0;
  char byte = 0;
};

// The probe of one text: the search stops at position `stop` of the text
// when the bytes there are as `bytes` says (offsets from the stop).
struct Probe {
  std::size_t stop = 0;
  ProbeByte bytes[kProbeBytes];
};

// Returns how often `c` can be expected in the course's scripts and pages,
// on a scale of 1 (rare) to 9 (letters and spaces). Only the order counts.
constexpr int Commonness(char c) {
  if (c == ' ' || c == 'e' || c == 't' || c == 'a' || c == 'o' || c == 'i' || c == 'n' || c == 's' || c == 'r') {
    return 9;
  }
  if (c >= 'a' && c <= 'z') return 8;
  if ((c >= '0' && c <= '9') || c == '(' || c == ')' || c == '.' || c == ';' || c == '"' || c == '=' ||
      c == ',' || c == '\'' || c == '\t' || c == '\n') {
    return 8;
  }
  if (c >= 'A' && c <= 'Z') return 5;
  if (c == '\\') return 2;
  if (c > 32 && c < 127) return 4;
  return 1;
}

// Lines as ordinary scripts of the course hold them, backslashes and near
// misses of the patterns included: a probe should not stop in them.
inline constexpr std::string_view kOrdinaryText =
    "var parts = path.split(\"\\\\\"); if (s.indexOf(\"/\") >= 0) { count++; }\n"
    "var re = /\\\\/g; s = s.replace(re, \"/\"); document.write(\"<td class=\\\"c\\\">\" + t);\n"
    "var dot = name.lastIndexOf(\".\"); href = \"C:\\\\Program Files\\\\NBR\\\\lesson\" + n + \".htm\";\n"
    "return s.indexOf(\"\\\\n\") < 0 ? first : second; SetLessonItem(name, 1); top.frames[1].focus();\n"
    "if (key == null) { return false; } else { key = \"\"; } for (var i = 0; i < list.length; i++) {}\n";

// Returns how many times `probe` stops in `text`, counting no further
// than `enough`.
constexpr std::size_t ProbeHitsIn(const Probe& probe, std::string_view text, std::size_t enough) {
  std::size_t hits = 0;
  const char* const data = text.data();
  const char first = probe.bytes[0].byte;
  for (std::size_t at = 0, end = text.size() + 1 - kProbeSpan; hits < enough && at < end; ++at) {
    if (data[at] != first) continue;
    std::size_t k = 1;
    while (k < kProbeBytes && data[at + probe.bytes[k].offset] == probe.bytes[k].byte) ++k;
    hits += k == kProbeBytes ? 1 : 0;
  }
  return hits;
}

// Returns the probe of `text` (at least one byte): two to kProbeBytes bytes
// of a window of kProbeSpan bytes, chosen to stop least often in
// kOrdinaryText, then to test the fewest bytes, then the rarest (by
// Commonness), then the earliest. A probe of fewer than kProbeBytes bytes
// tests its last byte again (which the compiler folds away).
constexpr Probe ProbeOf(std::string_view text) {
  const std::size_t span = text.size() < kProbeSpan ? text.size() : kProbeSpan;
  Probe best;
  std::size_t bestHits = 0;
  std::size_t bestCount = 0;
  int bestScore = 0;
  bool any = false;
  for (std::size_t start = 0; start + span <= text.size(); ++start) {
    for (unsigned pick = 0; pick < (1u << span); ++pick) {
      std::size_t count = 0;
      for (std::size_t i = 0; i < span; ++i) count += (pick >> i) & 1;
      // The first byte of the window is tested: the same probe at a later
      // window is its neighbour's.
      if (count < (span < 2 ? span : 2) || count > kProbeBytes || (pick & 1) == 0) continue;
      Probe probe;
      probe.stop = start;
      int score = 0;
      std::size_t n = 0;
      for (std::size_t i = 0; i < span; ++i) {
        if (((pick >> i) & 1) == 0) continue;
        probe.bytes[n++] = ProbeByte{i, text[start + i]};
        score += Commonness(text[start + i]);
      }
      for (; n < kProbeBytes; ++n) probe.bytes[n] = probe.bytes[n - 1];
      const std::size_t hits = ProbeHitsIn(probe, kOrdinaryText, any ? bestHits + 1 : kOrdinaryText.size());
      if (!any || hits < bestHits || (hits == bestHits && count < bestCount) ||
          (hits == bestHits && count == bestCount && score < bestScore)) {
        best = probe;
        bestHits = hits;
        bestCount = count;
        bestScore = score;
        any = true;
      }
    }
  }
  return best;
}

// Returns true when a search with `probes` stops at `at` (which has at
// least kProbeLookAhead readable bytes after it).
template <std::size_t N>
constexpr bool StopsAt(const std::array<Probe, N>& probes, const char* at) {
  for (const Probe& probe : probes) {
    bool all = true;
    for (const ProbeByte& test : probe.bytes) all = all && at[test.offset] == test.byte;
    if (all) return true;
  }
  return false;
}

}  // namespace engine

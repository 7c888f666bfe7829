// Prints the fuzzer's dictionary (libFuzzer's -dict format, one quoted
// entry a line) to standard output: the searched and replacement texts of
// every row of the table, then the bytes around which the converter
// decides. tools/fuzz.sh writes it before each run, so that a row added to
// the table is in the dictionary without more.
#include <cstdio>
#include <string_view>

#include "engine/patterns.h"

namespace {

// Prints `entry` quoted, with a backslash before '"' and '\' and every byte
// outside printable ASCII as \xNN.
void PrintEntry(std::string_view entry) {
  std::putchar('"');
  for (char c : entry) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      std::printf("\\%c", c);
    } else if (byte >= 0x20 && byte < 0x7F) {
      std::putchar(c);
    } else {
      std::printf("\\x%02x", byte);
    }
  }
  std::printf("\"\n");
}

// Line ends, Ctrl-Z and NUL, two backslashes, and double-byte characters
// whose second byte is the "i" that starts a text or a backslash.
constexpr std::string_view kDecidingBytes[] = {
    "\\\\", "\r\n", "\r", "\n", "\x1a", std::string_view("\0", 1), "\x82\x69", "\x81\x5c", "\xe0\x5c",
};

}  // namespace

int main() {
  for (const engine::patterns::Row& row : engine::patterns::kRows) {
    PrintEntry(row.searched);
    PrintEntry(row.replacement);
  }
  for (std::string_view bytes : kDecidingBytes) PrintEntry(bytes);
  return 0;
}

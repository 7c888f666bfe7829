// The double-byte rule of an ANSI code page: which bytes open a two-byte
// character. The second byte of such a character may be any byte, 0x5C ("\")
// included, and is never a character of its own.
#pragma once

#include <bitset>
#include <cstdint>
#include <string_view>

namespace platform {

class CodePage {
 public:
  // A code page without double-byte characters: every byte is a character.
  static CodePage SingleByte();
  // Code page 932 (Shift_JIS): lead bytes 0x81-0x9F and 0xE0-0xFC.
  static CodePage ShiftJis();
  // The system's ANSI code page: GetACP() on Windows; elsewhere code page 932
  // when the locale's character set is Shift_JIS or CP932, else single-byte.
  static CodePage Ansi();

  bool IsLeadByte(unsigned char byte) const { return lead_[byte]; }
  // True when both have the same lead bytes (ShiftJis() is code page 932).
  friend bool operator==(const CodePage& a, const CodePage& b) { return a.lead_ == b.lead_; }
  bool IsDoubleByte() const { return lead_.any(); }

  // Returns true when `pos` in `text` starts a character, given that
  // `text[0]` starts one. Looks back only over the run of possible lead bytes
  // before `pos`: the position starts a character exactly when that run has
  // even length.
  bool StartsCharacter(std::string_view text, std::size_t pos) const {
    return !OddLeadRunBefore(text.data(), pos, false);
  }

  // Returns true when the run of lead bytes that ends just before text[pos]
  // has odd length (so text[pos] is the second byte of a character). A run
  // that reaches back to text[0] goes on before the text: `oddRunBeforeText`
  // tells whether the run ending just before text[0] has odd length. The one
  // place where lead-byte runs are counted.
  bool OddLeadRunBefore(const char* text, std::size_t pos, bool oddRunBeforeText) const;

 private:
  std::bitset<256> lead_;
};

}  // namespace platform

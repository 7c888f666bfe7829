/*
 * Builds lead-byte sets and finds character boundaries by the parity of lead-byte runs.
 */
#include "platform/code_page.h"

namespace platform {

CodePage CodePage::SingleByte() { return CodePage(); }

CodePage CodePage::ShiftJis() {
  CodePage page;
  for (int b = 0x81; b <= 0x9F; ++b) page.lead_.set(static_cast<std::size_t>(b));
  for (int b = 0xE0; b <= 0xFC; ++b) page.lead_.set(static_cast<std::size_t>(b));
  return page;
}

bool CodePage::OddLeadRunBefore(const char* text, std::size_t pos, bool oddRunBeforeText) const {
  std::size_t run = 0;
  while (run < pos && IsLeadByte(static_cast<unsigned char>(text[pos - run - 1]))) ++run;
  // Only a run reaching text[0] joins the earlier one: run 1 after an odd run makes an even total,
  // so false.
  return (run % 2 == 1) != (run == pos && oddRunBeforeText);
}

}  // namespace platform

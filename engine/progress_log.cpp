#include "engine/progress_log.h"

#include "platform/text.h"

namespace engine {

std::wstring FormatLogLine(const LoggedFile& file) {
  std::wstring line(static_cast<std::size_t>(2 * file.depth), L' ');
  line += platform::AnsiToWide(file.path);
  if (file.outcome == Outcome::Converted) {
    line += L"  アップデート成功：";
    line += std::to_wstring(file.ordinal);
    line += L"件目";
  } else if (file.outcome == Outcome::Restored) {
    line += L"  元に戻しました：";
    line += std::to_wstring(file.ordinal);
    line += L"件目";
  } else if (file.outcome == Outcome::Failed) {
    line += L"  失敗";
  } else {
    line += L"  アップデートが必要";
  }
  return line;
}

}  // namespace engine

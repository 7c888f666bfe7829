#include "vcl/memo.h"

namespace vcl {
namespace {

DWORD MemoStyle(const MemoSettings& settings) {
  DWORD style = ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL;
  if (settings.readOnly) style |= ES_READONLY;
  if (settings.horizontalScrollBar) style |= WS_HSCROLL;
  // Without ES_AUTOHSCROLL the edit wraps its lines, unless the horizontal
  // scroll bar makes the system's edit control scroll instead.
  if (!settings.wordWrap) style |= ES_AUTOHSCROLL;
  return style;
}

}  // namespace

TMemo::TMemo(TForm& owner, const MemoSettings& settings)
    : TControl(owner, {L"EDIT", MemoStyle(settings), WS_EX_CLIENTEDGE, settings.bounds, L"", nullptr,
                       settings.tabOrder}),
      readOnly_(settings.readOnly) {
  // The default limit of about 30,000 characters would cut a long log short.
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void TMemo::Clear() {
  pending_.clear();
  SetWindowTextW(Handle(), L"");
}

// Each line ends with CR LF, so that an empty line counts as one.
void TMemo::AddLine(const std::wstring& line) {
  pending_ += line;
  pending_ += L"\r\n";
}

void TMemo::Flush() noexcept {
  if (pending_.empty()) return;
  HWND window = Handle();
  const LRESULT length = GetWindowTextLengthW(window);
  SendMessageW(window, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageW(window, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(pending_.c_str()));
  SendMessageW(window, EM_SCROLLCARET, 0, 0);
  pending_.clear();
}

std::vector<std::wstring> TMemo::Lines() const {
  const_cast<TMemo*>(this)->Flush();
  const std::wstring text = Caption();
  std::vector<std::wstring> lines;
  if (text.empty()) return lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(L"\r\n", start);
    if (end == std::wstring::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

HBRUSH TMemo::BackgroundFor(HDC dc) noexcept {
  if (!readOnly_) return nullptr;
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  return GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace vcl

// A memo: a multi-line EDIT window holding lines of text.
#pragma once

#include <string>
#include <vector>

#include "vcl/control.h"

namespace vcl {

struct MemoSettings {
  Bounds bounds;
  bool readOnly;
  bool horizontalScrollBar;
  bool wordWrap;
  int tabOrder;
};

class TMemo : public TControl {
 public:
  // Creates the memo, empty, with no limit on the length of its text.
  TMemo(TForm& owner, const MemoSettings& settings);

  // Empties the memo.
  void Clear();
  // Appends `line` as the memo's last line, scrolls it into view and
  // repaints the memo at once, so that the line shows while the program is
  // still busy.
  void AddLine(const std::wstring& line);
  // Returns the memo's lines (none when it is empty); the break after the
  // last line starts no line of its own.
  std::vector<std::wstring> Lines() const;

  // A read-only memo keeps the window colour that an editable one has.
  HBRUSH BackgroundFor(HDC dc) noexcept override;

 private:
  bool readOnly_;
};

}  // namespace vcl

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
  // Appends `line` as the memo's last line. It reaches the window at the
  // next Flush (or Lines), so that a burst of lines costs the window one
  // change and one scroll, not one each.
  void AddLine(const std::wstring& line);
  // Puts the lines added since the last Flush into the window and scrolls
  // the last one into view; it shows when the window next paints.
  void Flush() noexcept;
  // Returns the memo's lines (none when it is empty), after a Flush; the
  // break after the last line starts no line of its own.
  std::vector<std::wstring> Lines() const;

  // A read-only memo keeps the window colour that an editable one has.
  HBRUSH BackgroundFor(HDC dc) noexcept override;

 private:
  bool readOnly_;
  mutable std::wstring pending_;  // lines added since the last Flush, each ended by CR LF
};

}  // namespace vcl

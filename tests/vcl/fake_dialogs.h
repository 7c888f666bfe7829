// Dialogs for tests: records every box shown and answers the open-file
// dialog from a script of picks.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "vcl/application.h"

namespace nbrtest {

struct ShownBox {
  std::wstring text;
  std::wstring caption;
  vcl::BoxKind kind;
};

class FakeDialogs : public vcl::Dialogs {
 public:
  FakeDialogs() { vcl::Application.SetDialogs(this); }
  ~FakeDialogs() override { vcl::Application.SetDialogs(nullptr); }

  void ShowBox(HWND, const std::wstring& text, const std::wstring& caption, vcl::BoxKind kind) override {
    boxes.push_back({text, caption, kind});
  }
  bool OpenFile(HWND, const vcl::OpenDialogSettings& settings, std::wstring& fileName) override {
    lastOpen = settings;
    startedFrom = fileName;
    if (picks.empty() || !picks.front()) {
      if (!picks.empty()) picks.pop_front();
      return false;
    }
    fileName = *picks.front();
    picks.pop_front();
    return true;
  }

  std::vector<ShownBox> boxes;
  std::deque<std::optional<std::wstring>> picks;  // std::nullopt: the user cancels
  vcl::OpenDialogSettings lastOpen = {};
  std::wstring startedFrom;
};

}  // namespace nbrtest

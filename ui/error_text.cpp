#include "ui/error_text.h"

#include "platform/io_error.h"
#include "platform/text.h"

namespace ui {
namespace {

const wchar_t* WhatFailed(platform::IoOperation operation) {
  switch (operation) {
    case platform::IoOperation::Open: return L"ファイルを開けませんでした。";
    case platform::IoOperation::Create: return L"ファイルを作成できませんでした。";
    case platform::IoOperation::Read: return L"ファイルを読み込めませんでした。";
    case platform::IoOperation::Write: return L"ファイルに書き込めませんでした。";
    case platform::IoOperation::Flush: return L"ファイルの内容をディスクに書き出せませんでした。";
    case platform::IoOperation::Rename: return L"ファイルの名前を変更できませんでした。";
  }
  return L"ファイルを扱えませんでした。";
}

}  // namespace

std::wstring DescribeError(const std::exception& error) {
  const auto* io = dynamic_cast<const platform::IoError*>(&error);
  if (io == nullptr) return platform::Utf8ToWide(error.what());
  std::wstring text = WhatFailed(io->operation());
  text += L"\r\n\r\nファイル：";
  text += platform::AnsiToWide(io->path());
  if (!io->temporary().empty()) {
    text += L"\r\n一時ファイル：";
    text += platform::AnsiToWide(io->temporary());
  }
  text += L"\r\n理由：";
  text += platform::Utf8ToWide(io->systemMessage());
  text += L"\r\nエラー コード：";
  text += std::to_wstring(io->code());
  return text;
}

}  // namespace ui

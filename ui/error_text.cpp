/*
 * Builds the error box's text piece by piece. A dynamic_cast picks out platform::IoError, whose
 * operation selects the opening sentence and whose fields fill the labelled lines below it; other
 * exceptions give just their own message.
 */
#include "ui/error_text.h"

#include "platform/io_error.h"
#include "platform/text.h"
#include "ui/messages.h"

namespace ui {
namespace {

const wchar_t* WhatFailed(platform::IoOperation operation) {
  switch (operation) {
    case platform::IoOperation::Open: return messages::kCannotOpen;
    case platform::IoOperation::Create: return messages::kCannotCreate;
    case platform::IoOperation::Read: return messages::kCannotRead;
    case platform::IoOperation::Write: return messages::kCannotWrite;
    case platform::IoOperation::Flush: return messages::kCannotFlush;
    case platform::IoOperation::Rename: return messages::kCannotRename;
  }
  // Reached only by a value that matches no case above, so the box still opens with a sentence.
  return messages::kCannotHandle;
}

}  // namespace

std::wstring DescribeError(const std::exception& error) {
  const auto* io = dynamic_cast<const platform::IoError*>(&error);
  if (io == nullptr) return platform::Utf8ToWide(error.what());
  std::wstring text = WhatFailed(io->operation());
  text += L"\r\n\r\n";
  text += messages::kErrorFile;
  // Paths are decoded as ANSI but the system's message as UTF-8; swapping the two decoders would
  // garble Japanese text.
  text += platform::AnsiToWide(io->path());
  if (!io->temporary().empty()) {
    text += L"\r\n";
    text += messages::kErrorTemporary;
    text += platform::AnsiToWide(io->temporary());
  }
  text += L"\r\n";
  text += messages::kErrorReason;
  text += platform::Utf8ToWide(io->systemMessage());
  text += L"\r\n";
  text += messages::kErrorCode;
  text += std::to_wstring(io->code());
  return text;
}

}  // namespace ui

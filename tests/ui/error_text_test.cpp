/*
 * Checks the message that ui::DescribeError builds from a platform::IoError, with and without a
 * temporary file's path in the error.
 */
#include "ui/error_text.h"

#include <gtest/gtest.h>

#include "engine/course_names.h"
#include "platform/io_error.h"

namespace {

TEST(ErrorText, NamesTheCourseFileAndThenItsTemporary) {
  const std::string file = "C:\\Program Files\\NBR\\cookie.js";
  const std::string temporary = engine::TemporaryNameOf(file);
  const platform::IoError onTemporary(112, platform::IoOperation::Write, file, temporary);
  const std::wstring text = ui::DescribeError(onTemporary);
  // Widening byte by byte is right only because both paths are plain ASCII.
  const std::wstring wide(file.begin(), file.end());
  const std::wstring names = L"\r\n\r\nファイル：" + wide + L"\r\n一時ファイル：" +
                             std::wstring(temporary.begin(), temporary.end()) + L"\r\n理由：";
  // Position 0 pins the message's start; the reason's wording after the last label is left open.
  EXPECT_EQ(text.find(L"ファイルに書き込めませんでした。" + names), 0u) << text;

  const std::wstring own = ui::DescribeError(platform::IoError(5, platform::IoOperation::Open, file));
  EXPECT_NE(own.find(L"ファイル：" + wide + L"\r\n理由："), std::wstring::npos) << own;
  EXPECT_EQ(own.find(L"一時ファイル"), std::wstring::npos) << own;
}

}  // namespace

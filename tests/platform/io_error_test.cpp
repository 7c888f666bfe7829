/*
 * Lets a real open fail and checks that the resulting IoError keeps the code, operation and path,
 * and that its text names the path and the code.
 */
#include "platform/io_error.h"

#include <gtest/gtest.h>

#include "platform/file_stream.h"
#include "tests/support/temp_folder.h"

namespace {

using namespace platform;

class IoErrorTest : public nbrtest::TempFolderTest {};

TEST_F(IoErrorTest, CarriesCodeOperationPathAndSystemText) {
  const std::string missing = dir / "missing.js";
  InputFile in;
  const OsStatus status = in.Open(missing);
  ASSERT_FALSE(status.ok());
  try {
    ThrowIfFailed(status, IoOperation::Open, missing);
    FAIL() << "no error raised";
  } catch (const IoError& error) {
    EXPECT_EQ(error.code(), status.code());
    EXPECT_EQ(error.operation(), IoOperation::Open);
    EXPECT_EQ(error.path(), missing);
    EXPECT_FALSE(error.systemMessage().empty());
    const std::string what = error.what();
    EXPECT_NE(what.find(missing), std::string::npos) << what;
    EXPECT_NE(what.find(std::to_string(status.code())), std::string::npos) << what;
  }
  // A default OsStatus counts as success, so nothing is raised whatever operation and path are
  // passed.
  EXPECT_NO_THROW(ThrowIfFailed(OsStatus(), IoOperation::Read, missing));
}

}  // namespace

/*
 * Writes and reads whole files through the platform's streams and turns a failed call into a test
 * failure.
 */
#include "tests/support/file_bytes.h"

#include <gtest/gtest.h>

#include "platform/file_stream.h"

namespace nbrtest {
// ASSERT_TRUE returns from this function at the first failed step, but the caller goes on.
void WriteBytes(const std::string& path, const std::string& bytes) {
  platform::OutputFile out;
  ASSERT_TRUE(out.CreateOrTruncate(path).ok()) << path;
  ASSERT_TRUE(out.Write(bytes.data(), bytes.size()).ok()) << path;
  ASSERT_TRUE(out.Close().ok()) << path;
}

std::string ReadBytes(const std::string& path) {
  platform::InputFile in;
  const platform::OsStatus opened = in.Open(path);
  EXPECT_TRUE(opened.ok()) << path << ": " << platform::SystemMessage(opened.code());
  std::string bytes;
  // EXPECT_TRUE does not leave the function, so a failed open returns no bytes here.
  if (!opened.ok()) return bytes;
  char buffer[65536];
  for (;;) {
    std::size_t got = 0;
    const platform::OsStatus read = in.Read(buffer, sizeof buffer, got);
    EXPECT_TRUE(read.ok()) << path;
    if (!read.ok() || got == 0) break;
    bytes.append(buffer, got);
  }
  return bytes;
}

}  // namespace nbrtest

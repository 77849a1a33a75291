// A test fixture whose Open writes bytes to a file in a fresh temporary
// folder and opens it for reading through a block-buffered file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

class FileOfBytesTest : public ::testing::Test {
 protected:
  CXXFile& Open(const std::string& bytes) {
    WriteFileBytes(m_temp / "text", bytes);
    EXPECT_TRUE(m_file.Open(m_temp / "text", CFileMode::modeRead));
    return m_file;
  }
  TempDir m_temp;
  CXXFile m_file{65536};
};

}  // namespace taruvo::test

// The body of a two-generation settings container as a test wrote it by hand
// or reads it back (without the byte-order mark), for byte-exact fixtures.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "foundation/files/CFileMode.h"
#include "foundation/settings/CTripleFile.h"
#include "platform/text/WideText.h"

namespace taruvo::test {

inline void WriteContainerBody(const std::filesystem::path& path, std::string_view body) {
  CTripleFile file;
  ASSERT_TRUE(file.Open(path, CFileMode::modeCreate | CFileMode::modeWrite, u""));
  file.Write(body.data(), static_cast<uint32_t>(body.size()));
  ASSERT_TRUE(file.Commit());
}

inline std::string ReadContainerBody(const std::filesystem::path& path) {
  CTripleFile file;
  EXPECT_TRUE(file.Open(path, CFileMode::modeRead, u""));
  const std::string text(file.GetContents());
  EXPECT_TRUE(text.starts_with("\xEF\xBB\xBF"));
  return text.substr(3);
}

// What a container tells when no generation of base reads: the path and
// nothing after it, for every file of the program.
inline std::u16string ContainerDamageMessage(const std::filesystem::path& base) {
  return u"設定ファイルが破損しています。設定が失われました。\r\n" + WideFromPath(base) + u"*\r\n";
}

}  // namespace taruvo::test

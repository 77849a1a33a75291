// The start-up password hash: salted, slow, exact.
#include "appcore/settings/StartPassword.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

// Feeds the texts HashStartPassword returns, whole or altered, to CheckStartPassword: because each
// call draws a new salt, the same password gives different texts, and only that check can tell
// whether one matches.
TEST(StartPasswordTest, HashMatchesOnlyTheExactPassword) {
  std::u16string hash = HashStartPassword(u"Geheim 秘密");
  EXPECT_EQ(hash.find(u"Geheim"), std::u16string::npos);
  EXPECT_EQ(hash.rfind(u"pbkdf2-sha256$200000$", 0), 0u);
  EXPECT_TRUE(CheckStartPassword(hash, u"Geheim 秘密"));
  EXPECT_FALSE(CheckStartPassword(hash, u"geheim 秘密")) << "letter case counts";
  EXPECT_NE(HashStartPassword(u"Geheim 秘密"), hash) << "a fresh salt each time";
}

TEST(StartPasswordTest, ForeignOrTamperedHashTextsMatchNothing) {
  std::u16string hash = HashStartPassword(u"pw");
  // The same salt and hash, claiming a single iteration.
  std::u16string weak = u"pbkdf2-sha256$1$" + hash.substr(hash.find(u"$200000$") + 8);
  for (std::u16string_view bad : {std::u16string_view(u""), std::u16string_view(u"pw"),
                                  std::u16string_view(u"md5$1$00$00"), std::u16string_view(weak),
                                  std::u16string_view(hash).substr(0, hash.size() - 2)}) {
    EXPECT_FALSE(CheckStartPassword(bad, u"pw"));
  }
  // An empty password gives an empty text.
  EXPECT_TRUE(HashStartPassword(u"").empty());
}

}  // namespace
}  // namespace taruvo

/*
 * Checks the installer's title and the two ways of filling in texts: named placeholders and
 * printf-like markers.
 */
#include "setup/SetupTexts.h"

#include <gtest/gtest.h>

namespace taruvo {
namespace {

TEST(SetupTexts, TitleAndPlaceholders) {
  EXPECT_EQ(GetSetupTitle(u""), u"タルボのインストール");
  EXPECT_EQ(GetSetupTitle(u"2.07"), u"タルボ 2.07 のインストール");
  EXPECT_EQ(ReplacePlaceholder(u"$APP$がインストールされている$EXE$と$APP$"),
            u"タルボがインストールされているtaruvoとタルボ");
  const std::u16string longText(8193, u'$');
  // A text this long comes back unreplaced.
  EXPECT_EQ(ReplacePlaceholder(longText + u"$APP$"), longText + u"$APP$");
  EXPECT_EQ(FormatSetupText(kMsgDamagedInstaller, 5),
            u"インストールプログラムのファイルが異常です(5)。ダウンロードし直してください。");
  // Inserted text is not scanned again, so its %d stays.
  EXPECT_EQ(FormatSetupText(u"(%d) %s %d", 13, u"x%dy"), u"(13) x%dy %d");
}

}  // namespace
}  // namespace taruvo

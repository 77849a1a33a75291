/*
 * Checks how font descriptions become installed fonts and how CFontPool shares them. Descriptions
 * name Windows faces, so the tests look at the font Qt really uses and not at the requested name.
 * The default description depends on a screen width kept in static state, which one test changes
 * and resets.
 */
#include "foundation/ui/FontFaces.h"

#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>

#include "foundation/ui/CFontPool.h"
#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(FontFaces, WindowsFacesResolveToInstalledFonts) {
  // The system's fixed font differs between machines, so it is asked for and not named.
  const QString fixed = QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
  struct Case {
    const char* name;
    std::u16string_view text;
    QString family;
  };
  const Case kCases[] = {
      {"gothic", u"0,90,0,0,ＭＳ ゴシック", QStringLiteral("Noto Sans Mono CJK JP")},
      {"proportional gothic", u"0,100,1,0,ＭＳ Ｐゴシック", QStringLiteral("Noto Sans CJK JP")},
      {"fixedsys", u"0,0,0,0,FixedSys", fixed},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const CFontSpecifier spec(c.text);
    ASSERT_TRUE(spec.IsParsed());
    const QFont font = ToQFont(spec);
    // QFont::family would only repeat the request, while QFontInfo tells which font was matched.
    EXPECT_EQ(QFontInfo(font).family(), c.family);
    EXPECT_TRUE(QFontDatabase::hasFamily(QFontInfo(font).family()));
  }
  // Any QFont asking for the Windows face finds the substitute too.
  RegisterFontSubstitutions();
  EXPECT_EQ(QFontInfo(QFont(QStringLiteral("ＭＳ ゴシック"))).family(), QStringLiteral("Noto Sans Mono CJK JP"));
}

TEST(FontFaces, SizeBoldAndItalicCarryOver) {
  // The second field is the size in tenths of a point, so 105 gives 10.5; the third and fourth are
  // bold and italic.
  const QFont font = ToQFont(CFontSpecifier(u"0,105,1,1,Noto Sans CJK JP"));
  EXPECT_DOUBLE_EQ(font.pointSizeF(), 10.5);
  EXPECT_TRUE(font.bold());
  EXPECT_TRUE(font.italic());
  const QFont plain = ToQFont(CFontSpecifier(u"0,90,0,0,Noto Sans CJK JP"));
  EXPECT_FALSE(plain.bold());
  EXPECT_FALSE(plain.italic());
  EXPECT_EQ(QFontInfo(plain).family(), QStringLiteral("Noto Sans CJK JP"));
}

TEST(FontFaces, TheDefaultFollowsThePrimaryScreen) {
  FollowScreenWidthForDefaultFont();
  const int width = QGuiApplication::primaryScreen()->geometry().width();
  EXPECT_EQ(CFontSpecifier().Face(), CFontSpecifier::DefaultForScreenWidth(width).Face());
  CFontSpecifier::SetScreenWidth(1280);
  const QFont wide = ToQFont(CFontSpecifier());
  EXPECT_EQ(QFontInfo(wide).family(), QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family());
  EXPECT_TRUE(QFontInfo(wide).fixedPitch());
  // The width is static, so the 1280 set above would otherwise carry over into later tests.
  CFontSpecifier::SetScreenWidth(0);
}

TEST(CFontPool, SharesFontsUntilTheLastRelease) {
  CFontPool pool;
  // Face names are compared without regard to case, so the first two requests share one font,
  // while bold makes the third a separate entry.
  const QFont* a = pool.GetFont(CFontSpecifier(u"Noto Sans CJK JP", 90, false, false));
  const QFont* b = pool.GetFont(CFontSpecifier(u"NOTO SANS CJK JP", 90, false, false));
  const QFont* c = pool.GetFont(CFontSpecifier(u"Noto Sans CJK JP", 90, true, false));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(pool.Count(), 2u);
  // Count gives the number of distinct fonts, not of requests. The shared font was requested
  // twice, so the first release leaves 2 and the second brings it to 1.
  pool.ReleaseFont(a);
  EXPECT_EQ(pool.Count(), 2u);
  pool.ReleaseFont(b);
  EXPECT_EQ(pool.Count(), 1u);
  pool.ReleaseFont(a);  // already gone: ignored
  pool.ReleaseFont(nullptr);
  EXPECT_EQ(pool.Count(), 1u);
  pool.ReleaseFont(c);
  EXPECT_EQ(pool.Count(), 0u);
}

}  // namespace
}  // namespace taruvo

/*
 * Maps stored face names to font families through one table used in two ways: registered with
 * QFont for fonts asked for by face name, and searched directly when a stored choice is converted.
 * An empty substitute is resolved through the font database at the time of use, so the application
 * object must exist before the first call.
 */
#include "foundation/ui/FontFaces.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kFixedSys = u"FixedSys";

// The real family behind the system's fixed-pitch font (which may be named
// by an alias such as "monospace").
QString SystemFixedFamily() {
  return QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family();
}

// Windows face -> what shows it here. Empty means "the system fixed font",
// which is only known once the application runs.
struct Substitution {
  std::u16string_view face;
  std::u16string_view substitute;
};
constexpr Substitution kSubstitutions[] = {
    {u"ＭＳ ゴシック", u"Noto Sans Mono CJK JP"},
    {u"ＭＳ Ｐゴシック", u"Noto Sans CJK JP"},
    {u"MS Gothic", u"Noto Sans Mono CJK JP"},
    {u"MS PGothic", u"Noto Sans CJK JP"},
    {kFixedSys, u""},
    {u"Courier New", u""},
};

QString SubstituteFor(const Substitution& s) {
  return s.substitute.empty() ? SystemFixedFamily() : ToQString(s.substitute);
}

}  // namespace

void RegisterFontSubstitutions() {
  // insertSubstitution adds to a face's list, so the table is registered once; the system's fixed
  // family stays the one found at that first call.
  static bool registered = false;
  if (registered) return;
  registered = true;
  for (const Substitution& s : kSubstitutions) {
    QFont::insertSubstitution(ToQString(s.face), SubstituteFor(s));
  }
}

QString DisplayFamilyFor(std::u16string_view face) {
  const QString family = ToQString(face);
  // An installed face wins over the table; a face found in neither is returned unchanged, which
  // leaves the matching to Qt.
  if (QFontDatabase::hasFamily(family)) return family;
  for (const Substitution& s : kSubstitutions) {
    if (QString::compare(ToQString(s.face), family, Qt::CaseInsensitive) == 0) return SubstituteFor(s);
  }
  return family;
}

QFont ToQFont(const CFontSpecifier& specifier) {
  RegisterFontSubstitutions();
  QFont font;
  if (!specifier.Face().empty()) font.setFamilies({DisplayFamilyFor(specifier.Face())});
  // Sizes are tenths of a point: 105 gives 10.5. At size 0, FixedSys takes the system fixed font's
  // size and other faces keep QFont's default.
  if (specifier.Size() > 0) {
    font.setPointSizeF(specifier.Size() / 10.0);
  } else if (specifier.Face() == kFixedSys) {
    font.setPointSizeF(QFontDatabase::systemFont(QFontDatabase::FixedFont).pointSizeF());
  }
  font.setBold(specifier.Bold());
  font.setItalic(specifier.Italic());
  return font;
}

void FollowScreenWidthForDefaultFont() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the width passed is 0.
  CFontSpecifier::SetScreenWidth(screen != nullptr ? screen->geometry().width() : 0);
}

}  // namespace taruvo

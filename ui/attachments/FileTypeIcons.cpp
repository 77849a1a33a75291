// File-type icons for the attached-file list (see FileTypeIcons.h).
#include "ui/attachments/FileTypeIcons.h"

#include <QApplication>
#include <QHash>
#include <QMimeDatabase>
#include <QStyle>

#include "foundation/ui/FileMimeType.h"

namespace taruvo {
namespace {

// Outside a desktop session Qt knows no theme; the freedesktop one that
// the program's packages bring stands in.
void EnsureIconThemeFallback() {
  static const bool once = [] {
    if (QIcon::fallbackThemeName().isEmpty() || QIcon::fallbackThemeName() == QLatin1String("hicolor")) {
      QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
    }
    return true;
  }();
  (void)once;
}

}  // namespace

QString FileTypeName(const std::filesystem::path& file, bool enclosedMail) {
  if (enclosedMail) return QStringLiteral("message/rfc822");
  return MimeTypeOfFile(file).name();
}

QIcon FileTypeIcon(const std::filesystem::path& file, bool enclosedMail) {
  EnsureIconThemeFallback();
  static QHash<QString, QIcon> cache;
  const QString name = FileTypeName(file, enclosedMail);
  if (auto it = cache.constFind(name); it != cache.constEnd()) return *it;
  const QMimeDatabase mimes;
  const QMimeType type = mimes.mimeTypeForName(name);
  QIcon icon;
  if (enclosedMail) icon = QIcon::fromTheme(QStringLiteral("mail-message"), QIcon::fromTheme(QStringLiteral("text-x-generic")));
  if (icon.isNull() && type.isValid()) icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
  if (icon.isNull()) icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  cache.insert(name, icon);
  return icon;
}

}  // namespace taruvo

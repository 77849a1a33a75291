/*
 * Turns a semicolon-separated pattern list into the space-separated form in parentheses, and
 * appends it to the description unless the description already ends with it.
 */
#include "foundation/ui/FileFilter.h"

#include <QStringList>

#include "foundation/ui/QtText.h"

namespace taruvo {

QString QtNameFilter(const FileFilter& filter) {
  QStringList parts = ToQString(filter.pattern).split(QLatin1Char(';'), Qt::SkipEmptyParts);
  for (QString& part : parts) {
    if (part == QLatin1String("*.*")) part = QStringLiteral("*");
  }
  const QString patterns = parts.join(QLatin1Char(' '));
  const QString description = ToQString(filter.description);
  const QString shown = QLatin1Char('(') + patterns + QLatin1Char(')');
  // Case is ignored: with "*.txt", "Text (*.TXT)" is returned unchanged and "Text" becomes "Text
  // (*.txt)".
  if (description.endsWith(shown, Qt::CaseInsensitive)) return description;
  return description + QLatin1Char(' ') + shown;
}

}  // namespace taruvo

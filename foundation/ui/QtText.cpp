/*
 * Copies text through casts, as QChar and char16_t both hold one UTF-16 code unit; explicit
 * lengths keep embedded nulls.
 */
#include "foundation/ui/QtText.h"

namespace taruvo {

QString ToQString(std::u16string_view text) {
  return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

std::u16string FromQString(const QString& text) {
  return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                        static_cast<std::size_t>(text.size()));
}

}  // namespace taruvo

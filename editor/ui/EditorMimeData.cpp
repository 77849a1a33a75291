// Both text forms in one QMimeData.
#include "editor/ui/EditorMimeData.h"

#include "foundation/ui/QtText.h"

namespace taruvo {

// Packs text into a QMimeData in two forms and reads either one back. The private form holds
// UTF-16 units, low byte first, under the editor's own type; the plain form is ordinary text with
// CR LF turned into LF. The readers return nullopt when their form is absent, which differs from
// an empty text.
std::unique_ptr<QMimeData> MakeEditorMimeData(std::u16string_view privateText, std::u16string_view plainText) {
  auto data = std::make_unique<QMimeData>();
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(privateText.size() * 2));
  for (char16_t unit : privateText) {
    bytes.append(static_cast<char>(unit & 0xFF));
    bytes.append(static_cast<char>(unit >> 8));
  }
  data->setData(QString::fromLatin1(kTediMimeType), bytes);
  QString plain = ToQString(plainText);
  plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  data->setText(plain);
  return data;
}

std::optional<std::u16string> PrivateTextOf(const QMimeData& data) {
  const QString type = QString::fromLatin1(kTediMimeType);
  if (!data.hasFormat(type)) return std::nullopt;
  const QByteArray bytes = data.data(type);
  // The division drops an odd last byte: 5 bytes give 2 units.
  std::u16string text(static_cast<size_t>(bytes.size() / 2), u'\0');
  for (size_t i = 0; i < text.size(); ++i) {
    // The casts to uint8_t prevent sign extension, which for a low byte of 0x82 could set the
    // whole high byte.
    text[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[static_cast<qsizetype>(2 * i)]) |
                                    (static_cast<uint8_t>(bytes[static_cast<qsizetype>(2 * i + 1)]) << 8));
  }
  return text;
}

std::optional<std::u16string> PlainTextOf(const QMimeData& data) {
  if (!data.hasText()) return std::nullopt;
  return FromQString(data.text());
}

}  // namespace taruvo

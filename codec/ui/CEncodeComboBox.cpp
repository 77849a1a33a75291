// The four output encodings in the order users know them.
#include "codec/ui/CEncodeComboBox.h"

namespace taruvo {

namespace {

struct EncodingRow {
  const char* text;
  TextFileEncoding encoding;
};

constexpr EncodingRow kRows[] = {
    {"Unicode", kTextUtf16LE},
    {"Unicode big endian", kTextUtf16BE},
    {"UTF-8", kTextUtf8},
    {"Shift-JIS", kTextShiftJis},
};

}  // namespace

void CEncodeComboBox::Fill(TextFileEncoding encoding) {
  // Clearing first keeps a second Fill from doubling the rows.
  clear();
  // Each item carries its encoding as data, so lookups do not depend on the row order.
  for (const EncodingRow& row : kRows) addItem(QString::fromLatin1(row.text), static_cast<int>(row.encoding));
  SelectEncoding(encoding);
}

void CEncodeComboBox::SelectEncoding(TextFileEncoding encoding) {
  // findData gives -1 for an encoding without a row, which clears the selection.
  setCurrentIndex(findData(static_cast<int>(encoding)));
}

TextFileEncoding CEncodeComboBox::GetEncoding() const {
  if (currentIndex() < 0) return kTextUtf16LE;
  return static_cast<TextFileEncoding>(currentData().toInt());
}

}  // namespace taruvo

// The combo box of the four output encodings of text files, used wherever the
// program writes a text file the user chose the encoding of.
#pragma once

#include <QComboBox>

#include "foundation/files/BomText.h"

namespace taruvo {

class CEncodeComboBox : public QComboBox {
 public:
  explicit CEncodeComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

  // Empties the list, adds "Unicode", "Unicode big endian", "UTF-8" and
  // "Shift-JIS" in that order and selects the row of encoding.
  void Fill(TextFileEncoding encoding);
  // Selects the row of encoding (nothing when the list has none).
  void SelectEncoding(TextFileEncoding encoding);
  // The encoding of the selected row; UTF-16LE when nothing is selected.
  TextFileEncoding GetEncoding() const;
};

}  // namespace taruvo

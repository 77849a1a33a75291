// The choices of the charset dialog without its window: which radio button a
// code page selects, which code page the controls stand for, how the output
// encoding follows the input, and the preview text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/BomText.h"

namespace taruvo {

class CharsetSelection {
 public:
  // Radio buttons 0-6 stand for fixed code pages; 7 for the charset list.
  static constexpr int kRadioCount = 8;
  static constexpr int kOtherRadio = 7;

  // The preset code page selects its radio button (-1 and pages without a
  // button select Other, with the list row of that code page when there is one).
  CharsetSelection(bool askEncoding, int presetCodePage);

  // The charset list: the table's canonical names in table order, without
  // the names beginning with "_".
  static const std::vector<std::string>& ListedNames();
  static int RadioForCodePage(int codePage);

  int Radio() const { return m_radio; }
  void SetRadio(int radio) { m_radio = radio; }
  // A row of ListedNames(), -1 for none.
  int ListRow() const { return m_listRow; }
  void SetListRow(int row) { m_listRow = row; }
  bool AsksEncoding() const { return m_askEncoding; }
  TextFileEncoding Encoding() const { return m_encoding; }
  void SetEncoding(TextFileEncoding encoding) { m_encoding = encoding; }

  // The code page the controls stand for; for Other the listed name's code
  // page (-1 for a name the table cannot convert), 932 when no row is chosen.
  int SelectedCodePage() const;
  // When the encoding is asked for: a Japanese input keeps Shift_JIS output,
  // any other input is written as UTF-16LE instead of Shift_JIS.
  void FollowInput();

 private:
  bool m_askEncoding;
  int m_radio;
  int m_listRow = -1;
  TextFileEncoding m_encoding = kTextUtf16LE;
};

// The sample as the preview shows it in codePage: a leading byte-order mark
// skipped, every NUL a space, line ends CR LF.
std::u16string MakeCharsetPreview(std::string_view sample, int codePage);

}  // namespace taruvo

// The charset dialog's rules, kept apart from its window so they are tested alone.
#include "codec/textfile/CharsetSelection.h"

#include <array>

#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/filter/CNewLineFilter.h"
#include "codec/charset/CharsetNames.h"

namespace taruvo {

namespace {

// The code page of radio buttons 0-6.
constexpr std::array<int, CharsetSelection::kOtherRadio> kRadioCodePages = {932, 50220, 51932, 65000,
                                                                           65001, 1200, 1201};

}  // namespace

// Built at the first call and kept from then on. Row numbers are indexes into this vector, which
// is why the constructor and SelectedCodePage both go through it.
const std::vector<std::string>& CharsetSelection::ListedNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> listed;
    for (std::string& name : ListCharsetNames()) {
      if (!name.starts_with('_')) listed.push_back(std::move(name));
    }
    return listed;
  }();
  return names;
}

int CharsetSelection::RadioForCodePage(int codePage) {
  // Shares the button of 1201, so SelectedCodePage gives 1201 back for it, not the preset value.
  if (codePage == kCodePageUtf16ByBom) return 6;
  for (size_t i = 0; i < kRadioCodePages.size(); ++i) {
    if (kRadioCodePages[i] == codePage) return static_cast<int>(i);
  }
  return kOtherRadio;
}

CharsetSelection::CharsetSelection(bool askEncoding, int presetCodePage)
    : m_askEncoding(askEncoding), m_radio(RadioForCodePage(presetCodePage)) {
  if (m_radio != kOtherRadio) return;
  const auto& names = ListedNames();
  for (size_t row = 0; row < names.size(); ++row) {
    const int codePage = CharsetNameToCodePage(names[row]);
    // -1 also stands for "undetermined", which selects no row.
    if (codePage == presetCodePage && codePage != kCodePageJisByEscapes) {
      m_listRow = static_cast<int>(row);
      // Several names may stand for one code page; the first in table order is selected.
      break;
    }
  }
}

int CharsetSelection::SelectedCodePage() const {
  if (m_radio >= 0 && m_radio < kOtherRadio) return kRadioCodePages[static_cast<size_t>(m_radio)];
  const auto& names = ListedNames();
  // Covers both no row (-1) and a row past the end of the list; the sign is tested first because
  // the cast would turn -1 into a huge index.
  if (m_listRow < 0 || static_cast<size_t>(m_listRow) >= names.size()) return 932;
  return CharsetNameToCodePage(names[static_cast<size_t>(m_listRow)]);
}

// Meant to run after the input choice has changed. A Japanese code page replaces whatever output
// encoding was set with Shift_JIS, while any other input replaces only Shift_JIS and leaves the
// remaining encodings as chosen.
void CharsetSelection::FollowInput() {
  if (!m_askEncoding) return;
  const bool japanese = IsJapaneseCodePage(SelectedCodePage());
  if (!japanese && m_encoding == kTextShiftJis) m_encoding = kTextUtf16LE;
  if (japanese && m_encoding != kTextShiftJis) m_encoding = kTextShiftJis;
}

std::u16string MakeCharsetPreview(std::string_view sample, int codePage) {
  CCharSetStringToWideCharFilter filter(codePage, true, false);
  std::u16string text(filter.Convert(sample));
  // The sample is cut at a byte count and may end inside a character; Flush hands out what the
  // filter still holds at that point.
  text += filter.Flush();
  for (char16_t& unit : text) {
    if (unit == u'\0') unit = u' ';
  }
  CNewLineFilterUnicode newLines;
  return ConvertUnitsToCrLf(newLines, text);
}

}  // namespace taruvo

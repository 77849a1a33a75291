// BROWSE.DAT's key table and its value forms. Numbers go through our own
// readers and writers, so the locale never changes a file.
#include "appcore/customize/BrowseFileKeys.h"

#include <array>

#include "appcore/settings/SettingsValueForms.h"
#include "foundation/text/TextConversion.h"

namespace taruvo {

namespace {

using D = CTBrowserCustomizeData;
using F = BrowseForm;

// A row's form and its member's type must agree: Int needs int32_t, Hex and Colour uint32_t, Real
// double, and the list forms their own vector types. The compiler does not check the pairing; a
// mismatch makes std::get throw std::bad_variant_access when the key is read or written. A new key
// with an existing form needs no other change in the formatter or the reader.
constexpr std::array kBrowseKeys = {
    BrowseKey{u"HScroll", F::Int, &D::HScroll},
    BrowseKey{u"AutoHScroll", F::Int, &D::AutoHScroll},
    BrowseKey{u"SmallIcon", F::Int, &D::SmallIcon},
    BrowseKey{u"IconHorizontal", F::Int, &D::IconHorizontal},
    BrowseKey{u"CxFIList", F::Int, &D::CxFIList},
    BrowseKey{u"CyFIList", F::Int, &D::CyFIList},
    BrowseKey{u"Mark", F::NumberList, &D::Mark},
    BrowseKey{u"FlagsToPreserve", F::Hex, &D::FlagsToPreserve},
    BrowseKey{u"PreserveTime", F::Int, &D::PreserveTime},
    BrowseKey{u"ViewModeCurrent", F::Int, &D::ViewModeCurrent},
    BrowseKey{u"ViewModePrev", F::Int, &D::ViewModePrev},
    BrowseKey{u"ViewModeSwitch", F::Int, &D::ViewModeSwitch},
    BrowseKey{u"ForceFirstArticle", F::Int, &D::ForceFirstArticle},
    BrowseKey{u"ColorTitleFG", F::Colour, &D::ColorTitleFG},
    BrowseKey{u"ColorTitleBG", F::Colour, &D::ColorTitleBG},
    BrowseKey{u"ColorTitleHighLightFG", F::Colour, &D::ColorTitleHighLightFG},
    BrowseKey{u"ColorTitleHighLightBG", F::Colour, &D::ColorTitleHighLightBG},
    BrowseKey{u"ColorTitleTreeFG", F::Colour, &D::ColorTitleTreeFG},
    BrowseKey{u"ColorTextFG", F::Colour, &D::ColorTextFG},
    BrowseKey{u"ColorTextBG", F::Colour, &D::ColorTextBG},
    BrowseKey{u"ColorTextHighLightFG", F::Colour, &D::ColorTextHighLightFG},
    BrowseKey{u"ColorTextHighLightBG", F::Colour, &D::ColorTextHighLightBG},
    BrowseKey{u"ColorTextFoundFG", F::Colour, &D::ColorTextFoundFG},
    BrowseKey{u"ColorTextFoundBG", F::Colour, &D::ColorTextFoundBG},
    BrowseKey{u"ColorTextClickableFG", F::Colour, &D::ColorTextClickableFG},
    BrowseKey{u"ColorTextClickableBG", F::Colour, &D::ColorTextClickableBG},
    BrowseKey{u"ColorTextIncludedFG", F::Colour, &D::ColorTextIncludedFG},
    BrowseKey{u"ColorTextIncludedBG", F::Colour, &D::ColorTextIncludedBG},
    BrowseKey{u"ColorFileFG", F::Colour, &D::ColorFileFG},
    BrowseKey{u"ColorFileBG", F::Colour, &D::ColorFileBG},
    BrowseKey{u"FontTitle", F::Font, &D::FontTitle},
    BrowseKey{u"FontText", F::Font, &D::FontText},
    BrowseKey{u"FontText2", F::Font, &D::FontText2},
    BrowseKey{u"FontText3", F::Font, &D::FontText3},
    BrowseKey{u"FontText4", F::Font, &D::FontText4},
    BrowseKey{u"FontFile", F::Font, &D::FontFile},
    BrowseKey{u"TextSpacing", F::Real, &D::TextSpacing},
    BrowseKey{u"TextSpacing2", F::Real, &D::TextSpacing2},
    BrowseKey{u"TextSpacing3", F::Real, &D::TextSpacing3},
    BrowseKey{u"TextSpacing4", F::Real, &D::TextSpacing4},
    BrowseKey{u"HideEncodedText", F::Int, &D::HideEncodedText},
    BrowseKey{u"ShowClickable", F::Int, &D::ShowClickable},
    BrowseKey{u"ShowTip", F::Int, &D::ShowTip},
    BrowseKey{u"ViewHtml", F::Int, &D::ViewHtml},
    BrowseKey{u"ZoomInit", F::Int, &D::ZoomInit},
    BrowseKey{u"ZoomTitle", F::Int, &D::ZoomTitle},
    BrowseKey{u"ZoomText", F::Int, &D::ZoomText},
    BrowseKey{u"SplitterPrev", F::Int, &D::SplitterPrev},
    BrowseKey{u"Condense", F::Int, &D::Condense},
    BrowseKey{u"AttachedFiles2x", F::Int, &D::AttachedFiles2x},
    BrowseKey{u"TextMinCols", F::Int, &D::TextMinCols},
    BrowseKey{u"TextMaxCols", F::Int, &D::TextMaxCols},
    BrowseKey{u"TextMarginCols", F::Int, &D::TextMarginCols},
    BrowseKey{u"DragAndDrop", F::Int, &D::DragAndDrop},
    BrowseKey{u"DisableIME", F::Int, &D::DisableIME},
    BrowseKey{u"FocusText", F::Int, &D::FocusText},
    BrowseKey{u"InitFocusText", F::Int, &D::InitFocusText},
    BrowseKey{u"FocusColorParent", F::Int, &D::FocusColorParent},
    BrowseKey{u"ForceShowText", F::Int, &D::ForceShowText},
    BrowseKey{u"DisableStopPage", F::Int, &D::DisableStopPage},
    BrowseKey{u"TitleWheelSetting", F::Int, &D::TitleWheelSetting},
    BrowseKey{u"TextWheelSetting", F::Int, &D::TextWheelSetting},
    BrowseKey{u"AutoProceed", F::Int, &D::AutoProceed},
    BrowseKey{u"TextHalfPageScroll", F::Int, &D::TextHalfPageScroll},
    BrowseKey{u"TextEnableRClick2", F::Int, &D::TextEnableRClick2},
    BrowseKey{u"ClearUnRead", F::Int, &D::ClearUnRead},
    BrowseKey{u"ConvertAttachedTextFile", F::Int, &D::ConvertAttachedTextFile},
    BrowseKey{u"ConvertAttachedHtmlFile", F::Int, &D::ConvertAttachedHtmlFile},
    BrowseKey{u"ArrayWidth", F::NumberList, &D::ArrayWidth},
    BrowseKey{u"ArrayTII", F::NumberList, &D::ArrayTII},
    BrowseKey{u"ShowMailHeader", F::Int, &D::ShowMailHeader},
    BrowseKey{u"MailHeaderField", F::NarrowList, &D::MailHeaderField},
    BrowseKey{u"MailDestinationNameWhosWho", F::Int, &D::MailDestinationNameWhosWho},
    BrowseKey{u"Included", F::StringList, &D::Included},
};

// The same six characters that isspace accepts in the C locale, tested directly so that the
// current locale has no say.
bool IsBrowseBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f'; }

// Gives -1 for anything that is no hexadecimal digit, so callers must test the sign before they
// use the value. Both letter cases are accepted, which lets the reader take either output of
// HexText.
int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

std::u16string HexText(uint32_t value, bool upper) {
  std::u16string text = PaddedText(value, 8, 16);
  // Single flag values are written in upper case and number lists in lower case; digits pass
  // through unchanged.
  if (upper) {
    for (char16_t& c : text) {
      if (c >= u'a' && c <= u'f') c = static_cast<char16_t>(c - u'a' + u'A');
    }
  }
  return text;
}

std::vector<uint32_t> ReadNumberList(std::u16string_view value) {
  std::vector<uint32_t> numbers;
  size_t used = 0;
  // Reads until a scan fails, so "10 ff zz 20" gives 16 and 255, and the 20 after the unreadable
  // part is dropped. Blanks are the separator: a comma would end the list as well.
  while (std::optional<uint32_t> n = ScanHexNumber(value, used)) {
    numbers.push_back(*n);
    // A successful scan has taken at least one digit, so the text shrinks on each round and the
    // loop ends.
    value.remove_prefix(used);
  }
  return numbers;
}

std::u16string FormatNumberList(const std::vector<uint32_t>& numbers) {
  std::u16string text;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) text += u' ';
    text += HexText(numbers[i], false);
  }
  return text;
}

template <class List>
std::u16string JoinWithTabs(const List& entries) {
  std::u16string text;
  for (size_t i = 0; i < entries.size(); ++i) {
    if (i > 0) text += u'\t';
    // The branch must be chosen at compile time, since a std::string cannot be appended to UTF-16
    // text. Narrow entries are held in code page 932 and widened here; ReadBrowseValue converts
    // them back.
    if constexpr (std::is_same_v<typename List::value_type, std::string>) {
      std::u16string wide;
      MBToWCBuf(kCodePage932, entries[i], wide);
      text += wide;
    } else {
      text += entries[i];
    }
  }
  // A TAB at the end counts for nothing when read, so a last entry that is
  // empty would be lost: one more TAB keeps it (a list that ends in a
  // non-empty entry is written exactly as before).
  if (!entries.empty() && entries.back().empty()) text += u'\t';
  // An entry "a" followed by an empty one gives "a" and two TABs, a single empty entry gives one
  // TAB, and an empty list gives no text at all.
  return text;
}

std::u16string FormatBrowseValue(const CTBrowserCustomizeData& d, const BrowseKey& key) {
  // The form, not the member's type, decides the text: Hex and Colour both hold a uint32_t but are
  // written differently. Each case here needs its counterpart in ReadBrowseValue, or a saved value
  // would not be read back.
  switch (key.form) {
    case F::Int: return DecimalText(d.*std::get<BrowseMember<int32_t>>(key.field));
    case F::Hex: return HexText(d.*std::get<BrowseMember<uint32_t>>(key.field), true);
    case F::Real: return FormatDecimal(d.*std::get<BrowseMember<double>>(key.field));
    case F::Colour: return ColorToText(d.*std::get<BrowseMember<uint32_t>>(key.field));
    case F::Font: return (d.*std::get<BrowseMember<CFontSpecifier>>(key.field)).ToText();
    case F::NumberList: return FormatNumberList(d.*std::get<BrowseMember<std::vector<uint32_t>>>(key.field));
    case F::NarrowList: return JoinWithTabs(d.*std::get<BrowseMember<std::vector<std::string>>>(key.field));
    case F::StringList: return JoinWithTabs(d.*std::get<BrowseMember<std::vector<std::u16string>>>(key.field));
  }
  // Reached only by a value outside the enum, as each listed form returns above.
  return {};
}

}  // namespace

// The span views a table with static storage, so callers may keep it for the whole run.
std::span<const BrowseKey> BrowseFileKeys() { return kBrowseKeys; }

// On failure used is left untouched, so a caller must look at the result before relying on it. On
// success it counts the blanks, sign and prefix as well as the digits.
std::optional<uint32_t> ScanHexNumber(std::u16string_view text, size_t& used) {
  size_t i = 0;
  while (i < text.size() && IsBrowseBlank(text[i])) ++i;
  bool negative = false;
  // Takes one sign at most: "+-5" fails, because the minus is then no digit.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  // The prefix counts only when a digit follows it. "0x1F" gives 31, while "0xg" is read as a
  // plain 0 with used at 1, leaving "xg" behind.
  if (i + 2 < text.size() && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X') &&
      HexDigitValue(text[i + 2]) >= 0) {
    i += 2;
  }
  if (i >= text.size() || HexDigitValue(text[i]) < 0) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size() && HexDigitValue(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(HexDigitValue(text[i]));
    // Pins an overflow just above the limit. The next digit multiplies that by 16 at most before
    // it is pinned again, so 64 bits suffice for any number of digits and the overflow is not
    // forgotten.
    if (value > UINT32_MAX) value = uint64_t{UINT32_MAX} + 1;
  }
  used = i;
  // Comes before the sign is applied, so "-100000000" gives FFFFFFFF just as "100000000" does.
  if (value > UINT32_MAX) return UINT32_MAX;
  const auto n = static_cast<uint32_t>(value);
  // Negation wraps modulo 2 to the 32nd: "-1" gives FFFFFFFF and "-10" gives FFFFFFF0.
  return negative ? static_cast<uint32_t>(0u - n) : n;
}

std::u16string FormatBrowseLine(const CTBrowserCustomizeData& data, const BrowseKey& key) {
  std::u16string line(key.key);
  line += u'=';
  line += FormatBrowseValue(data, key);
  line += u'\n';
  return line;
}

// Replaces the field's former content whatever the text holds, so when a key is read twice the
// later value wins. The form must match the field's type here too.
void ReadBrowseValue(CTBrowserCustomizeData& d, const BrowseKey& key, std::u16string_view value) {
  switch (key.form) {
    case F::Int: d.*std::get<BrowseMember<int32_t>>(key.field) = WideToIntLenient(value); return;
    case F::Hex: {
      size_t used = 0;
      // Text without a leading number sets 0 instead of keeping the former value, and anything
      // after the number is ignored.
      d.*std::get<BrowseMember<uint32_t>>(key.field) = ScanHexNumber(value, used).value_or(0);
      return;
    }
    case F::Real: d.*std::get<BrowseMember<double>>(key.field) = ScanDecimal(value); return;
    case F::Colour: d.*std::get<BrowseMember<uint32_t>>(key.field) = TextToColor(value); return;
    case F::Font: d.*std::get<BrowseMember<CFontSpecifier>>(key.field) = CFontSpecifier(value); return;
    // A value with no readable number leaves the list empty.
    case F::NumberList: d.*std::get<BrowseMember<std::vector<uint32_t>>>(key.field) = ReadNumberList(value); return;
    case F::NarrowList: {
      std::vector<std::string>& list = d.*std::get<BrowseMember<std::vector<std::string>>>(key.field);
      // The pieces are appended one by one below, so without this they would pile up behind the
      // entries already held.
      list.clear();
      for (const std::u16string& piece : ParseTabList(value)) {
        std::string narrow;
        WCToMBBuf(kCodePage932, piece, narrow);
        list.push_back(std::move(narrow));
      }
      return;
    }
    case F::StringList: d.*std::get<BrowseMember<std::vector<std::u16string>>>(key.field) = ParseTabList(value); return;
  }
}

}  // namespace taruvo

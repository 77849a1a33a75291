/*
 * Turns a font choice into its comma-separated text and back, and supplies a default that follows
 * the screen width. The parsing constructor takes four numbers off the front, one at a time, and
 * keeps the remainder as the face; ToText writes the same order back. The width is shared by the
 * whole program and read when a default is built, so SetScreenWidth has to run first: objects made
 * earlier keep the face they got.
 */
#include "foundation/settings/CFontSpecifier.h"

#include <atomic>
#include <charconv>
#include <optional>
#include "foundation/text/NumberText.h"
#include "platform/text/AsciiCase.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kGothic = u"ＭＳ ゴシック";
constexpr std::u16string_view kFixedSys = u"FixedSys";
constexpr int kNarrowScreenWidth = 800;

std::atomic<int> g_screenWidth{0};

// Reads a decimal number (optional blanks and sign, as the stored texts were
// written by a printf-style formatter and read by a scanf-style reader)
// followed by a comma, and consumes both.
std::optional<std::int32_t> ReadNumberAndComma(std::u16string_view& text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  std::string ascii;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) ascii.push_back(static_cast<char>(text[i++]));
  // Twelve characters including the sign hold every 32-bit value, the longest being eleven. A
  // longer run of digits stops here, fails the comma test below and is rejected.
  while (i < text.size() && text[i] >= u'0' && text[i] <= u'9' && ascii.size() < 12) {
    ascii.push_back(static_cast<char>(text[i++]));
  }
  if (i >= text.size() || text[i] != u',') return std::nullopt;
  const char* first = ascii.data();
  // from_chars accepts a minus but no plus. A sign alone, or no digits at all, fails there.
  if (!ascii.empty() && ascii[0] == '+') ++first;
  std::int32_t value = 0;
  const auto result = std::from_chars(first, ascii.data() + ascii.size(), value);
  if (result.ec != std::errc() || result.ptr != ascii.data() + ascii.size()) return std::nullopt;
  text.remove_prefix(i + 1);
  return value;
}


}  // namespace

CFontSpecifier::CFontSpecifier() : CFontSpecifier(DefaultForScreenWidth(g_screenWidth.load())) {}

CFontSpecifier::CFontSpecifier(std::u16string_view face, std::int32_t size, bool bold, bool italic)
    : m_face(face), m_size(size), m_bold(bold ? 1 : 0), m_italic(italic ? 1 : 0) {}

CFontSpecifier::CFontSpecifier(std::u16string_view text) : m_parsed(false) {
  std::u16string_view rest = text;
  const auto marker = ReadNumberAndComma(rest);
  if (!marker || *marker != 0) return;
  const auto size = ReadNumberAndComma(rest);
  if (!size) return;
  const auto bold = ReadNumberAndComma(rest);
  if (!bold) return;
  const auto italic = ReadNumberAndComma(rest);
  if (!italic) return;
  // Members change only once all four numbers are read, so a rejected text leaves the defaults.
  // "0,90,1,0,A,B" gives size 90, bold, not italic and the face "A,B".
  m_size = *size;
  m_bold = static_cast<std::uint8_t>(*bold & 0xFF);
  m_italic = static_cast<std::uint8_t>(*italic & 0xFF);
  m_face = rest;
  m_parsed = true;
}

CFontSpecifier CFontSpecifier::DefaultForScreenWidth(int screenWidth) {
  if (screenWidth > kNarrowScreenWidth) return CFontSpecifier(kFixedSys, 0, false, false);
  return CFontSpecifier(kGothic, 90, false, false);
}

void CFontSpecifier::SetScreenWidth(int screenWidth) { g_screenWidth.store(screenWidth); }

std::u16string CFontSpecifier::ToText() const {
  return u"0," + DecimalText(m_size) + u"," + DecimalText(m_bold) + u"," + DecimalText(m_italic) + u"," + m_face;
}

bool CFontSpecifier::IsEqual(const CFontSpecifier& other) const {
  return EqualsAsciiNoCase(m_face, other.m_face) && m_size == other.m_size &&
         Bold() == other.Bold() && Italic() == other.Italic();
}

}  // namespace taruvo

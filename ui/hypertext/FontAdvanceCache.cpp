// Advances per code point; marks and controls (no cells of their own) are 0
// so that combining sequences and line ends add no width.
#include "ui/hypertext/FontAdvanceCache.h"

#include <QString>
#include <list>

#include "platform/text/Utf16Units.h"

namespace taruvo {
namespace {

// Marks and controls have no advance of their own in a line of text.
bool DrawsNoAdvance(char32_t c) {
  switch (QChar::category(c)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_Enclosing:
    case QChar::Other_Format:
    case QChar::Other_Control:
      return true;
    default:
      return false;
  }
}

}  // namespace

FontAdvanceCache::FontAdvanceCache(const QFont& font)
    : m_font(font), m_metrics(font), m_zero(std::max(m_metrics.horizontalAdvance(QLatin1Char('0')), 1)),
      m_bmp(0x10000, -1) {}

int32_t FontAdvanceCache::Advance(char32_t c) const {
  if (c < 0x10000 && m_bmp[c] >= 0) return m_bmp[c];
  if (c >= 0x10000) {
    if (auto it = m_astral.find(c); it != m_astral.end()) return it->second;
  }
  int32_t w = 0;
  if (c == U'\t') {
    w = m_zero;  // the wrap turns it into the distance to the next stop
  } else if (!DrawsNoAdvance(c)) {
    const char32_t one[1] = {c};
    w = m_metrics.horizontalAdvance(QString::fromUcs4(one, 1));
  }
  if (c < 0x10000) m_bmp[c] = w;
  else m_astral.emplace(c, w);
  return w;
}

bool FontAdvanceCache::MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const {
  ends.resize(text.size());
  int32_t x = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (IsHighSurrogate(u) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      x += Advance(CombineSurrogates(u, text[i + 1]));
      ends[i] = x;
      ends[++i] = x;
      continue;
    }
    x += Advance(u);
    ends[i] = x;
  }
  return true;
}

const FontAdvanceCache& FontAdvanceCache::For(const QFont& font) {
  static std::list<FontAdvanceCache> caches;
  const QString key = font.key();
  for (const FontAdvanceCache& c : caches) {
    if (c.m_font.key() == key) return c;
  }
  return caches.emplace_back(font);
}

}  // namespace taruvo

// Per-character advances, cached: a line is measured on every paint.
#include "editor/ui/FontTextMeasurer.h"

#include <QString>

namespace taruvo {

// m_metrics is declared before m_zeroWidth, so it is ready when the width is taken; the floor of 1
// keeps that width positive for every font.
FontTextMeasurer::FontTextMeasurer(const QFont& font)
    : m_metrics(font), m_zeroWidth(std::max(1, m_metrics.horizontalAdvance(QLatin1Char('0')))) {}

// Each code point is measured alone and kept for the object's life, which holds because the font
// does not change after construction.
int32_t FontTextMeasurer::Advance(char32_t c) const {
  if (const auto it = m_cache.constFind(c); it != m_cache.constEnd()) return *it;
  const char32_t one[1] = {c};
  const int32_t width = m_metrics.horizontalAdvance(QString::fromUcs4(one, 1));
  m_cache.insert(c, width);
  return width;
}

bool FontTextMeasurer::MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const {
  SumCodePointWidths(text, ends, [this](char32_t c) { return Advance(c); });
  return true;
}

}  // namespace taruvo

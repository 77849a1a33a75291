// Widths of characters in one screen font, each code point measured once:
// asking Qt for every character of a long body is slow, and a mail body
// repeats few characters many times.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/services/TextMeasurer.h"

namespace taruvo {

class FontAdvanceCache final : public TextMeasurer {
 public:
  explicit FontAdvanceCache(const QFont& font);

  int32_t ZeroWidth() const override { return m_zero; }
  // User-interface thread only (the cache fills as it measures).
  [[nodiscard]] bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const override;

  int32_t Advance(char32_t c) const;
  const QFont& Font() const { return m_font; }

  // One cache per font, kept for the run.
  static const FontAdvanceCache& For(const QFont& font);

 private:
  QFont m_font;
  QFontMetrics m_metrics;
  int32_t m_zero;
  mutable std::vector<int32_t> m_bmp;  // -1: not measured yet
  mutable std::unordered_map<char32_t, int32_t> m_astral;
};

}  // namespace taruvo

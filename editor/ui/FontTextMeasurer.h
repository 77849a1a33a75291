// Widths in the pixels of a screen font, for the editor view's caret and
// hit testing (wrapping measures in cells; see TextMeasurer).
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>

#include "platform/services/TextMeasurer.h"

namespace taruvo {

class FontTextMeasurer final : public TextMeasurer {
 public:
  explicit FontTextMeasurer(const QFont& font);
  int32_t ZeroWidth() const override { return m_zeroWidth; }
  [[nodiscard]] bool MeasurePrefixes(std::u16string_view text, std::vector<int32_t>& ends) const override;
  const QFontMetrics& Metrics() const { return m_metrics; }

 private:
  int32_t Advance(char32_t c) const;

  QFontMetrics m_metrics;
  int32_t m_zeroWidth;
  mutable QHash<char32_t, int32_t> m_cache;
};

}  // namespace taruvo

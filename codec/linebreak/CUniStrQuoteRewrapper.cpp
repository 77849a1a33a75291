// Quoted text re-flowed through CUniStr.
#include "codec/linebreak/CUniStrQuoteRewrapper.h"

#include <algorithm>
#include <climits>

#include "codec/linebreak/CUniStr.h"
#include "platform/services/TextMeasurer.h"

namespace taruvo {

std::vector<std::u16string> CUniStrQuoteRewrapper::Wrap(std::u16string_view text, std::size_t columns,
                                                        bool keepLinks) const {
  CUniStr s(text);
  if (keepLinks && m_findLinks) {
    // Every unit of a link but its first is glued to the one before, so no
    // break falls inside it; a break before the link stays possible.
    for (const TextRun& run : m_findLinks(text)) {
      if (run.length > kMaxKeptLink || run.start >= text.size()) continue;
      const size_t end = std::min(text.size(), run.start + run.length);
      for (size_t i = run.start + 1; i < end; ++i) s.AddFlags(i, kCharGlue);
    }
  }
  s.ApplyBreakRules(m_noBegin, m_noEnd);
  s.MeasureExtents(nullptr, m_measurer);
  std::vector<CUniStrLineInfo> lines;
  s.WrapByWidth(static_cast<int32_t>(std::min<std::size_t>(columns, INT32_MAX)), 0, lines);
  std::vector<std::u16string> out;
  out.reserve(lines.size());
  for (const CUniStrLineInfo& line : lines) out.emplace_back(text.substr(line.first, line.count));
  return out;
}

std::size_t CUniStrQuoteRewrapper::MarkColumns(std::u16string_view quoteMark) const {
  const TextMeasurer& measurer = m_measurer != nullptr ? *m_measurer : ReferenceTextMeasurer();
  return static_cast<std::size_t>(MeasureTextColumnsWith(measurer, quoteMark));
}

}  // namespace taruvo

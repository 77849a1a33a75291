// Lines and their link runs.
#include "editor/CTediLineData.h"

namespace taruvo {

// Builds a visual line from its text and flag, and brings its link runs back inside the text after
// a change.
CTediLineData::CTediLineData() : m_text(std::u16string_view()) {}

CTediLineData::CTediLineData(std::u16string_view text, uint8_t flag) : m_text(text), m_flag(flag) {
  m_text.MarkCharsetFlags();
}

void CTediLineData::UpdateLinkRuns(const LinkRunFinder* finder) {
  if (finder != nullptr && *finder) {
    m_links.clear();
    for (const TextRun& run : (*finder)(Text())) {
      m_links.push_back({static_cast<int32_t>(run.start), static_cast<int32_t>(run.length)});
    }
  }
  const int32_t length = Length();
  // Goes backwards, so that an erase leaves the indexes still to come unchanged.
  for (size_t i = m_links.size(); i-- > 0;) {
    // On a line of 10 units, a run at 8 of length 5 becomes 8 to 10.
    int32_t start = std::min(m_links[i].start, length);
    int32_t end = std::min(m_links[i].start + m_links[i].length, length);
    while (start < end && IsContinuationAt(start)) ++start;
    while (end > start && end < length && IsContinuationAt(end)) --end;
    if (end <= start) {
      m_links.erase(m_links.begin() + static_cast<ptrdiff_t>(i));
    } else {
      m_links[i] = {start, end - start};
    }
  }
}

}  // namespace taruvo

// Colour runs are appended as they come and ordered once before the first
// look-up, so that colouring a long body with many hits stays linear.
#include "ui/hypertext/HTColorRuns.h"

#include <algorithm>

#include "codec/linebreak/CUniStr.h"

namespace taruvo {

// An empty list counts as ordered, so the next look-up sorts nothing. Both vectors go together,
// because m_maxEnd must hold one entry per run whenever m_ordered is true.
void HTColorRuns::Clear() {
  m_runs.clear();
  m_maxEnd.clear();
  m_ordered = true;
}

bool HTColorRuns::Add(const CUniStr& text, uint32_t start, uint32_t length, uint8_t kind) {
  const size_t n = text.GetLength();
  size_t first = std::min<size_t>(start, n);
  // The sum is made in size_t and then cut to the text. In a text of 10 units, start 8 with length
  // 5 gives 8 to 10, a run of length 2.
  size_t end = std::min<size_t>(size_t{start} + length, n);
  while (first < end && text.IsContinuation(first)) ++first;
  while (end > first && end < n && text.IsContinuation(end)) --end;
  if (end <= first) return false;
  m_runs.push_back({static_cast<uint32_t>(first), static_cast<uint32_t>(end - first), kind});
  m_ordered = false;
  return true;
}

void HTColorRuns::Order() const {
  if (m_ordered) return;
  std::stable_sort(m_runs.begin(), m_runs.end(),
                   [](const HTColorRun& a, const HTColorRun& b) { return a.start < b.start; });
  m_maxEnd.resize(m_runs.size());
  uint32_t most = 0;
  // Runs ending at 10, 4 and 15 give 10, 10, 15. Ends in start order may go down, but their
  // running maximum cannot, so it can be searched by halves.
  for (size_t i = 0; i < m_runs.size(); ++i) m_maxEnd[i] = most = std::max(most, m_runs[i].End());
  m_ordered = true;
}

const std::vector<HTColorRun>& HTColorRuns::Runs() const {
  Order();
  return m_runs;
}

// Ends are exclusive, so the running maximum must be strictly greater than offset. With 10, 10, 15
// and offset 10 the answer is index 2.
size_t HTColorRuns::FirstReaching(size_t offset) const {
  Order();
  return static_cast<size_t>(std::upper_bound(m_maxEnd.begin(), m_maxEnd.end(), offset) - m_maxEnd.begin());
}

void HTColorRuns::KindsOf(size_t first, size_t count, const bool* isLink, std::vector<uint8_t>& kinds,
                          std::vector<bool>& underline) const {
  kinds.assign(count, kHTKindPlain);
  underline.assign(count, false);
  const size_t end = first + count;
  for (size_t i = FirstReaching(first); i < m_runs.size() && m_runs[i].start < end; ++i) {
    const HTColorRun& r = m_runs[i];
    // A short run can follow a long one that reaches further, so runs past the first index may
    // still end before the range.
    if (r.End() <= first) continue;
    const size_t from = std::max<size_t>(r.start, first) - first;
    const size_t to = std::min<size_t>(r.End(), end) - first;
    for (size_t k = from; k < to; ++k) {
      // The greatest kind wins whatever the order of runs. A search hit (3) over a link (2) takes
      // the hit's colour, while the underline stays.
      kinds[k] = std::max(kinds[k], r.kind);
      if (isLink[r.kind]) underline[k] = true;
    }
  }
}

std::optional<HTColorRun> HTColorRuns::LinkAt(size_t offset, const bool* isLink) const {
  std::optional<HTColorRun> found;
  for (size_t i = FirstReaching(offset); i < m_runs.size() && m_runs[i].start <= offset; ++i) {
    const HTColorRun& r = m_runs[i];
    // The scan does not stop at the first match, so of overlapping links the one that starts later
    // is kept.
    if (isLink[r.kind] && offset < r.End()) found = r;
  }
  return found;
}

std::optional<HTColorRun> HTColorRuns::NextOfKind(size_t offset, uint8_t kind) const {
  Order();
  // Runs starting exactly at offset are passed over, so a caller standing on a run's start moves
  // on to the next.
  auto it = std::upper_bound(m_runs.begin(), m_runs.end(), offset,
                             [](size_t o, const HTColorRun& r) { return o < r.start; });
  for (; it != m_runs.end(); ++it) {
    if (it->kind == kind) return *it;
  }
  return std::nullopt;
}

std::optional<HTColorRun> HTColorRuns::PrevOfKind(size_t offset, uint8_t kind) const {
  Order();
  auto it = std::lower_bound(m_runs.begin(), m_runs.end(), offset,
                             [](const HTColorRun& r, size_t o) { return r.start < o; });
  while (it != m_runs.begin()) {
    --it;
    if (it->kind == kind) return *it;
  }
  return std::nullopt;
}

}  // namespace taruvo

/*
 * Drives a status line through a ProgressSink: Show saves the current text and puts up its own,
 * SetPos rounds progress down to a step and rewrites the text only when that value grows, and
 * hiding restores what was saved. Nested displays must therefore be hidden in the reverse order of
 * showing.
 */
#include "foundation/CProgressionDisplay.h"

#include "foundation/text/NumberText.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kEllipsis = u"...";

// position × 100 / total without overflow for any 64-bit counts: the product
// can exceed 64 bits long before the quotient does.
std::int64_t Percentage(std::int64_t position, std::int64_t total) {
  // total must not be 0; SetPos calls this only for totals above 0.
  return static_cast<std::int64_t>(static_cast<__int128>(position) * 100 / total);
}

}  // namespace

CProgressionDisplay::CProgressionDisplay(std::u16string_view label, std::int64_t total,
                                         std::int64_t step, bool showNow, ProgressSink* sink)
    : m_sink(sink != nullptr ? *sink : CurrentProgressSink()),
      m_label(label),
      m_total(total),
      // A step below 1 would divide by zero; 1 shows every change.
      m_step(step > 0 ? step : 1) {
  if (showNow) Show(true);
}

CProgressionDisplay::~CProgressionDisplay() {
  if (m_shown) Show(false);
}

void CProgressionDisplay::Show(bool show) {
  if (show && !m_shown) {
    m_sink.BeginWait();
    // Saved before the next line overwrites it; the other order would restore this display's own
    // label.
    m_savedText = m_sink.StatusText();
    m_sink.SetStatusText(FormatText());
    m_shown = true;
  } else if (!show && m_shown) {
    m_sink.EndWait();
    m_sink.SetStatusText(m_savedText);
    m_shown = false;
  }
}

void CProgressionDisplay::SetPos(std::int64_t position) {
  if (m_total < 0) return;
  const std::int64_t value = m_total > 0 ? Percentage(position, m_total) : position;
  // With total 200 and step 10, position 95 is 47 percent and 47 - 7 gives 40. A later position
  // that gives 40 or less changes nothing, so the display does not run backwards.
  const std::int64_t stepped = value - value % m_step;
  if (stepped >= 0 && stepped > m_last) {
    // Recorded even while hidden, so a later Show starts with the progress reached so far.
    m_last = stepped;
    if (m_shown) m_sink.SetStatusText(FormatText());
  }
}

std::u16string CProgressionDisplay::FormatText() const {
  if (m_total > 0) return m_label + u"(" + DecimalText(m_last) + u"%)...";
  if (m_total == 0) return m_label + u"(" + DecimalText(m_last) + u")...";
  // A label that already ends in dots does not get a second set.
  if (m_label.ends_with(kEllipsis)) return m_label;
  return m_label + std::u16string(kEllipsis);
}

}  // namespace taruvo

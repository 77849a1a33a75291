// Shows the progress of a long operation on the user-interface thread as a
// status text ("label(40%)...") with the wait cursor, and puts the earlier
// status text back when hidden, so nested displays unwind in order.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/services/ProgressSink.h"

namespace taruvo {

class CProgressionDisplay {
 public:
  // total above 0: a percentage of total units; 0: a plain count; below 0:
  // the label with "..." and no number. step is the granularity of updates
  // (a percentage with step 10 redraws at most eleven times).
  // The sink defaults to CurrentProgressSink() and must outlive the display.
  CProgressionDisplay(std::u16string_view label, std::int64_t total, std::int64_t step,
                      bool showNow, ProgressSink* sink = nullptr);
  ~CProgressionDisplay();
  CProgressionDisplay(const CProgressionDisplay&) = delete;
  CProgressionDisplay& operator=(const CProgressionDisplay&) = delete;

  // Showing saves the status text and begins the wait cursor; hiding restores both.
  void Show(bool show);
  // Reports how far the operation is (units done, or the count).
  void SetPos(std::int64_t position);
  // The text shown for the current state.
  std::u16string FormatText() const;

  bool IsShown() const { return m_shown; }

 private:
  ProgressSink& m_sink;
  bool m_shown = false;
  std::u16string m_label;
  std::int64_t m_total;
  std::int64_t m_step;
  std::int64_t m_last = 0;
  std::u16string m_savedText;
};

}  // namespace taruvo

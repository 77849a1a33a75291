// The status window's texts.
#include "transfer/StatusPanes.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/WideText.h"

namespace taruvo {

// Builds the status texts as strings: progress text collects in the caller's string, error text in
// ErrorPaneText, and the other functions keep nothing between calls. The progress pane is trimmed
// before the new text is added, so it can exceed the limit by that text's length. ErrorPaneText
// stays full once its cap is hit, so Reset must run before each new access.
void AppendProgressText(std::u16string& pane, std::u16string_view text) {
  if (pane.size() > kProgressTrimAbove) {
    // Whole lines go from the start; a remainder without a line end goes whole.
    size_t from = 0;
    while (pane.size() - from > kProgressTrimTo) {
      const size_t end = pane.find(u'\n', from);
      if (end == std::u16string::npos) {
        from = pane.size();
        break;
      }
      from = end + 1;
    }
    pane.erase(0, from);
  }
  pane += text;
}

void ErrorPaneText::Reset(std::u16string_view startLine) {
  m_text = startLine;
  m_count = 0;
  m_full = false;
}

void ErrorPaneText::Append(std::u16string_view text) {
  if (m_full) return;
  // A text goes in whole or not at all: with 31990 counted, 10 more characters fit and 11 do not.
  if (m_count + text.size() <= kErrorPaneCap) {
    m_text += text;
    m_count += text.size();
    return;
  }
  m_text += kErrorPaneFullText;
  // Without this flag a shorter text could still fit later and appear after the notice.
  m_full = true;
}

namespace {

std::tm StatusLocalTime(std::time_t now) {
  std::tm local{};
  // localtime_r fills the caller's struct, not the shared buffer of localtime, so threads do not
  // overwrite each other's result.
  localtime_r(&now, &local);
  return local;
}

}  // namespace

std::u16string AccessBoundaryLine(bool start, std::time_t now) {
  const std::tm t = StatusLocalTime(now);
  char text[64];
  // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 print as 2024/01.
  std::snprintf(text, sizeof text, " %d/%02d/%02d %02d:%02d:%02d ---\r\n", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return (start ? u"--- 開始" : u"--- 終了") + Utf8ToUtf16(text);
}

std::u16string AccessErrorLine(std::time_t now, std::u16string_view label, std::u16string_view text) {
  const std::tm t = StatusLocalTime(now);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  std::u16string line = Utf8ToUtf16(stamp);
  line += label;
  line += text;  // the text carries its own line end, or none
  return line;
}

AccessStateTexts AccessStateText(bool running, bool stopRequested, bool dialling, std::u16string_view dialText,
                                 int kind, int64_t value) {
  if (!running) return {};
  // The order sets the priority: a requested stop hides the dialling text, and both hide the kind
  // of progress.
  if (stopRequested) return {u"オートパイロットを中止しています...", u"中止..."};
  if (dialling) return {std::u16string(dialText), std::u16string(dialText)};
  const std::u16string pane = u"アクセス中...";
  switch (kind) {
    case 1:
      return {u"受信中 " + Utf8ToUtf16(std::to_string(value)) + u" KB", pane};
    case 2:
      return {u"送信中 " + Utf8ToUtf16(std::to_string(value)) + u" KB", pane};
    case 3:
      // One dot per unit of `value`; the clamp limits the length and keeps a negative value from
      // becoming a huge size_t.
      return {u"ウィルスチェックソフトの処理を待っています" +
                  std::u16string(static_cast<size_t>(std::clamp<int64_t>(value, 0, 100)), u'.'),
              pane};
    default:
      return {pane, pane};
  }
}

}  // namespace taruvo

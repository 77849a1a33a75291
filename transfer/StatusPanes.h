// The texts of the status window without the widgets: the progress pane
// with its trimming, the error pane with its one cap, the start and end
// lines, the time-stamped error line and the state line per kind of
// progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace taruvo {

// The progress pane is trimmed to at most kProgressTrimTo characters, by
// whole leading lines, before a text goes in when it holds more than
// kProgressTrimAbove.
inline constexpr size_t kProgressTrimAbove = 30720;
inline constexpr size_t kProgressTrimTo = 20480;
// Error text shown per access; what goes beyond is in the error log only.
inline constexpr size_t kErrorPaneCap = 32000;
// Said once, without a line end: the end line of the access follows it.
inline constexpr char16_t kErrorPaneFullText[] = u"これ以上表示できません。";

void AppendProgressText(std::u16string& pane, std::u16string_view text);

// The error pane of one access.
class ErrorPaneText {
 public:
  // Empties the pane for a new access (the start line is not counted).
  void Reset(std::u16string_view startLine);
  // Appends the text when it fits within the cap; the first that does not
  // is replaced by kErrorPaneFullText and later ones add nothing.
  void Append(std::u16string_view text);
  // A line that is not counted (the end line).
  void AppendLine(std::u16string_view line) { m_text += line; }
  const std::u16string& Text() const { return m_text; }
  bool Full() const { return m_full; }

 private:
  std::u16string m_text;
  size_t m_count = 0;
  bool m_full = false;
};

// "--- 開始 2024/01/31 09:05:00 ---\r\n" (start) or "--- 終了 ... ---\r\n".
std::u16string AccessBoundaryLine(bool start, std::time_t now);
// "2024/01/31 09:05:00 " + label + text; the text carries its own line end
// (one without, as a spool file's creation failure, runs on into the next).
std::u16string AccessErrorLine(std::time_t now, std::u16string_view label, std::u16string_view text);

struct AccessStateTexts {
  std::u16string line;  // the status window's state line
  std::u16string pane;  // the main frame's access pane
};
// kind: 0 none, 1 receiving (KB), 2 sending (KB), 3 waiting for a virus checker (lines seen).
AccessStateTexts AccessStateText(bool running, bool stopRequested, bool dialling, std::u16string_view dialText,
                                 int kind, int64_t value);

}  // namespace taruvo

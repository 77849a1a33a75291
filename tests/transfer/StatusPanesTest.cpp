// The status window's texts: progress trimming, the one cap of the error
// pane, the time-stamped lines and the state line per kind of progress.
#include "transfer/StatusPanes.h"

#include <gtest/gtest.h>

#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// A pane of `lines` lines of `width` characters each (LF included).
std::u16string PaneOfLines(size_t lines, size_t width) {
  std::u16string pane;
  // The two characters of CR LF are part of width, so width must be at least 2; below that the
  // unsigned subtraction wraps.
  for (size_t i = 0; i < lines; ++i) pane += std::u16string(width - 2, u'x') + u"\r\n";
  return pane;
}

TEST(StatusPanes, TheProgressPaneIsTrimmedByWholeLinesAboveItsLimit) {
  struct Row {
    const char* name;
    std::u16string pane;
    size_t expectedBeforeText;  // length once trimmed
  };
  std::u16string noLineEnd(30721, u'y');
  const Row rows[] = {
      {"at the limit: nothing goes", PaneOfLines(30, 1024), 30720},
      {"one above: lines go until at most 20,480 remain", PaneOfLines(30, 1024) + u"z", 30721 - 11 * 1024},
      {"a remainder without a line end goes whole", noLineEnd, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::u16string pane = row.pane;
    AppendProgressText(pane, u"next\r\n");
    // Trimming comes before the append, so the new text's 6 characters are added untouched and the
    // pane may end above the limit, as in the first case with 30,726.
    EXPECT_EQ(pane.size(), row.expectedBeforeText + 6);
    EXPECT_TRUE(pane.ends_with(u"next\r\n"));
  }
}

TEST(StatusPanes, TenErrorsOfFourThousandCharactersFillThePaneOnce) {
  ErrorPaneText pane;
  const std::u16string start = u"--- 開始 ---\r\n";
  pane.Reset(start);
  const std::u16string error = std::u16string(3998, u'e') + u"\r\n";
  for (int i = 0; i < 10; ++i) pane.Append(error);
  EXPECT_TRUE(pane.Full());
  // Eight errors and the start line make 32,012 characters. The ninth does not fit and is dropped
  // whole, with the notice in its place; the tenth adds nothing more.
  EXPECT_EQ(pane.Text(), start + [&] {
    std::u16string eight;
    for (int i = 0; i < 8; ++i) eight += error;
    return eight;
  }() + kErrorPaneFullText);
  pane.Reset(start);
  EXPECT_FALSE(pane.Full());
  EXPECT_EQ(pane.Text(), start);
}

TEST(StatusPanes, LinesCarryTheTimeAndTheTextsOwnLineEnd) {
  // 2024-01-31 09:05:07 in Tokyo (the tests' time zone).
  const std::time_t when = 1706659507;
  EXPECT_EQ(Utf16ToUtf8(AccessBoundaryLine(true, when)), "--- 開始 2024/01/31 09:05:07 ---\r\n");
  EXPECT_EQ(Utf16ToUtf8(AccessBoundaryLine(false, when)), "--- 終了 2024/01/31 09:05:07 ---\r\n");
  // The error line adds no line end of its own, so text without one stays without.
  EXPECT_EQ(Utf16ToUtf8(AccessErrorLine(when, u"POP3 host ", u"failed\r\n")), "2024/01/31 09:05:07 POP3 host failed\r\n");
  EXPECT_EQ(Utf16ToUtf8(AccessErrorLine(when, u"", u"no line end")), "2024/01/31 09:05:07 no line end");
}

TEST(StatusPanes, TheStateLineFollowsTheAccess) {
  struct Row {
    const char* name;
    bool running, stop, dialling;
    int kind;
    int64_t value;
    const char* line;
    const char* pane;
  };
  // The rows fix the order of the checks: not running beats the rest, then stopping, then
  // dialling, and the kind of progress counts last.
  const Row rows[] = {
      {"idle", false, false, false, 1, 5, "", ""},
      {"stopping", true, true, true, 1, 5, "オートパイロットを中止しています...", "中止..."},
      {"dialling", true, false, true, 1, 5, "接続中", "接続中"},
      {"receiving", true, false, false, 1, 12, "受信中 12 KB", "アクセス中..."},
      {"sending", true, false, false, 2, 3, "送信中 3 KB", "アクセス中..."},
      {"virus checker", true, false, false, 3, 3, "ウィルスチェックソフトの処理を待っています...", "アクセス中..."},
      {"other", true, false, false, 0, 0, "アクセス中...", "アクセス中..."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const AccessStateTexts texts = AccessStateText(row.running, row.stop, row.dialling, u"接続中", row.kind, row.value);
    EXPECT_EQ(Utf16ToUtf8(texts.line), row.line);
    EXPECT_EQ(Utf16ToUtf8(texts.pane), row.pane);
  }
  // For the virus checker the value is a number of dots: 3 gives three, 500 is cut to 100.
  EXPECT_EQ(AccessStateText(true, false, false, u"", 3, 500).line.size(),
            std::u16string(u"ウィルスチェックソフトの処理を待っています").size() + 100);
}

}  // namespace
}  // namespace taruvo

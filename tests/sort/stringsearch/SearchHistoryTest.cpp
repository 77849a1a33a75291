// SRCHSTR.DAT: the search strings, most recent first, at most 30.
#include "sort/stringsearch/SearchHistory.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

TEST(SearchHistoryTest, TopTrimAndRoundTrip) {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  CHistoryStringArray history;
  for (int i = 0; i < 35; ++i) PutSearchTextOnTop(history, u"text" + std::u16string(1, static_cast<char16_t>(u'A' + i)));
  PutSearchTextOnTop(history, u"textC");
  ASSERT_EQ(history.GetSize(), 30u);
  EXPECT_EQ(history.GetAt(0), u"textC");
  EXPECT_EQ(history.GetCurrentIndex(), 0);
  ASSERT_TRUE(SaveSearchHistory(dir.Path(), history));
  CHistoryStringArray loaded;
  LoadSearchHistory(dir.Path(), loaded);
  EXPECT_EQ(loaded.Entries(), history.Entries());
  CHistoryStringArray none;
  LoadSearchHistory(dir / "missing", none);
  EXPECT_EQ(none.GetSize(), 0u);
  EXPECT_TRUE(prompt.History().empty());
}

}  // namespace
}  // namespace taruvo

// Quotes re-wrap with the editor settings' line-breaking characters as they
// stand when the quote is made: a change of the characters reaches the next
// quote without a new rewrapper.
#include "editor/EditorQuoteRewrapper.h"

#include <gtest/gtest.h>

#include "editor/EditorSettings.h"

namespace taruvo {
namespace {

using QuoteLines = std::vector<std::u16string>;

TEST(EditorQuoteRewrapper, FollowsTheLineBreakingCharactersOfTheMoment) {
  EditorSettings settings = EditorSettings::Defaults();
  const EditorQuoteRewrapper rewrapper(settings);
  // Four columns: "。" may not begin a line, so "い" goes down with it.
  EXPECT_EQ(rewrapper.Wrap(u"あい。", 4, true), (QuoteLines{u"あ", u"い。"}));
  settings.SetBreakCharacters(u"", u"");
  EXPECT_EQ(rewrapper.Wrap(u"あい。", 4, true), (QuoteLines{u"あい", u"。"}));
}

}  // namespace
}  // namespace taruvo

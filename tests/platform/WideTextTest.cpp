#include "platform/text/WideText.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "platform/services/AccessThread.h"

namespace taruvo {
namespace {

TEST(WideText, RoundTripsAndReplacesBadSequences) {
  struct Case {
    const char* name;
    std::string utf8;
    std::u16string utf16;
  };
  const Case kCases[] = {
      {"ascii", "abc", u"abc"},
      {"japanese", "\xE6\x97\xA5\xE6\x9C\xAC", u"日本"},
      {"astral", "\xF0\x9F\x98\x80", u"\U0001F600"},
      {"empty", "", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
  EXPECT_EQ(Utf8ToUtf16("a\xC0\x80z"), u"a\uFFFDz");  // overlong NUL
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");       // encoded surrogate
  EXPECT_EQ(Utf8ToUtf16("\xE6\x97"), u"\uFFFD");           // cut short
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");
}

// Every length of UTF-8 form, and surrogates alone, at either end and
// before something other than their other half: each lone one is U+FFFD.
TEST(WideText, EachUnitTakesTheBytesOfItsForm) {
  struct Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
  };
  const std::u16string high(1, char16_t(0xD83D));
  const std::u16string low(1, char16_t(0xDE00));
  const Case kCases[] = {
      {"one, two and three bytes", u"a\u00E9\u65E5", "a\xC3\xA9\xE6\x97\xA5"},
      {"a pair between others", u"x\U0001F600y", "x\xF0\x9F\x98\x80y"},
      {"a lone high surrogate at the end", u"ab" + high, "ab\xEF\xBF\xBD"},
      {"a lone low surrogate first", low + u"a", "\xEF\xBF\xBD" "a"},
      {"a high surrogate before a letter", high + u"a", "\xEF\xBF\xBD" "a"},
      {"two high surrogates then a low one", high + high + low, "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      // Runs of ASCII go four units at a time: around and inside such runs.
      {"ASCII runs of every length around others", u"abcd\u65E5abcde\u00E9abc\u65E5ab\u65E5a\u65E5abcdefgh",
       "abcd\xE6\x97\xA5" "abcde\xC3\xA9" "abc\xE6\x97\xA5" "ab\xE6\x97\xA5" "a\xE6\x97\xA5" "abcdefgh"},
      {"the last ASCII of each width", u"\u007F\u0080\u07FF\u0800\uFFFFzzz",
       "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBFzzz"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
}

// Long texts go sixteen units a round: units of every width at every place
// in a round and runs of each across the rounds' ends come back whole
// through the decoder, each taking the bytes of its form.
TEST(WideText, LongTextsOfEveryWidthComeBackWhole) {
  const std::u16string pool = u"ab \u00E9\u07FF\u0800\u3042\u65E5\uFFFD\uFFFF\u007F\u0080";
  std::mt19937 random(7);
  for (int n = 0; n < 500; ++n) {
    std::u16string text;
    const int length = n % 120;
    const size_t run = random() % pool.size();
    for (int k = 0; k < length; ++k) text += n % 7 == 0 ? pool[run] : pool[random() % pool.size()];
    size_t bytes = 0;
    for (const char16_t unit : text) bytes += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;
    const std::string utf8 = Utf16ToUtf8(text);
    SCOPED_TRACE(n);
    EXPECT_EQ(utf8.size(), bytes);
    EXPECT_EQ(Utf8ToUtf16(utf8), text);
  }
  // A surrogate pair late in a long text sends it the way of pairs.
  const std::u16string japanese(40, u'\u65E5');
  EXPECT_EQ(Utf8ToUtf16(Utf16ToUtf8(japanese + u"\U0001F600" + japanese)), japanese + u"\U0001F600" + japanese);
}

TEST(AccessThread, FlagBelongsToTheThreadThatSetIt) {
  EXPECT_FALSE(IsAutoPilotThread());
  bool seenInside = false;
  bool seenByOther = true;
  std::thread worker([&] {
    AccessThreadScope scope;
    seenInside = IsAutoPilotThread();
    std::thread other([&] { seenByOther = IsAutoPilotThread(); });
    other.join();
  });
  worker.join();
  EXPECT_TRUE(seenInside);
  EXPECT_FALSE(seenByOther);
  EXPECT_FALSE(IsAutoPilotThread());
}

}  // namespace
}  // namespace taruvo

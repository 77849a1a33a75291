#include "platform/text/WideText.h"

#include <gtest/gtest.h>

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

// History lists: selection, removal and trimming keep the current entry, and
// the archive form against hand-written fixtures.
#include "foundation/containers/CHistoryStringArray.h"

#include <gtest/gtest.h>

#include "platform/archive/CArchive.h"
#include "tests/support/HexBytes.h"

namespace taruvo {
namespace {

using test::HexBytes;
using test::ToHex;

// Select puts a new text at the top, so the entries are added from last to first to end up in the
// order given. The current index is set last because Select changes it.
CHistoryStringArray Make(std::initializer_list<std::u16string_view> entries, int current) {
  CHistoryStringArray history;
  for (auto it = std::rbegin(entries); it != std::rend(entries); ++it) history.Select(*it);
  history.SetCurrentIndex(current);
  return history;
}

std::vector<std::u16string> List(std::initializer_list<std::u16string_view> entries) {
  return std::vector<std::u16string>(entries.begin(), entries.end());
}

TEST(CHistoryStringArrayTest, Select) {
  CHistoryStringArray history = Make({u"a", u"b", u"c", u"d", u"e"}, 0);
  // A text already in the list is not moved: its index is returned and becomes the current one.
  EXPECT_EQ(history.Select(u"d"), 3);
  EXPECT_EQ(history.GetCurrentIndex(), 3);
  EXPECT_EQ(history.Entries(), List({u"a", u"b", u"c", u"d", u"e"}));
  // A new text returns -1, goes to the top and becomes current.
  EXPECT_EQ(history.Select(u"D"), -1);  // case-sensitive
  EXPECT_EQ(history.GetCurrentIndex(), 0);
  EXPECT_EQ(history.Entries(), List({u"D", u"a", u"b", u"c", u"d", u"e"}));
}

// The index is kept, not the entry it pointed to: with index 3 on "d", removing "b" leaves index
// 3, which is now "e". Only when the current last entry goes does the index step back, from 4 to
// 3.
TEST(CHistoryStringArrayTest, RemoveKeepsTheCurrentIndex) {
  struct Case {
    const char* name;
    int current;
    std::u16string_view removed;
    int result;
    int currentAfter;
  };
  constexpr Case cases[] = {
      {"before the current entry", 3, u"b", 1, 3},
      {"after the current entry", 1, u"d", 3, 1},
      {"the current entry", 2, u"c", 2, 2},
      {"the current last entry", 4, u"e", 4, 3},
      {"absent", 2, u"x", -1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHistoryStringArray history = Make({u"a", u"b", u"c", u"d", u"e"}, c.current);
    EXPECT_EQ(history.Remove(c.removed), c.result);
    EXPECT_EQ(history.GetCurrentIndex(), c.currentAfter);
  }
}

// A current entry beyond the maximum is kept behind the entries that stay, so the list may end up
// one longer than the maximum: with current "e" and a maximum of 2, "a", "b" and "e" remain. For
// the same reason a maximum of 0 still leaves one entry.
TEST(CHistoryStringArrayTest, TrimKeepsTheCurrentEntry) {
  struct Case {
    const char* name;
    int current;
    int maximum;
    std::vector<std::u16string> after;
    int currentAfter;
  };
  const Case cases[] = {
      {"current beyond the maximum", 4, 2, List({u"a", u"b", u"e"}), 2},
      {"current inside", 1, 2, List({u"a", u"b"}), 1},
      {"nothing to trim", 3, 30, List({u"a", u"b", u"c", u"d", u"e"}), 3},
      {"maximum zero", 3, 0, List({u"d"}), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CHistoryStringArray history = Make({u"a", u"b", u"c", u"d", u"e"}, c.current);
    history.Trim(c.maximum);
    EXPECT_EQ(history.Entries(), c.after);
    EXPECT_EQ(history.GetCurrentIndex(), c.currentAfter);
  }
}

TEST(CHistoryStringArrayTest, SearchDialogSequence) {
  // Remove, Select, Trim(30): the text moves to the top, at most 30 remain.
  CHistoryStringArray history;
  // Remove has to come first, since Select alone would leave a known text at its old place. After
  // the loop the 30 newest texts remain, those with i from 10 to 39. "sM" has i = 12, so it is
  // still listed, at index 27, and has to move up.
  for (int i = 0; i < 40; ++i) {
    const std::u16string text = u"s" + std::u16string(1, static_cast<char16_t>(u'A' + i));
    history.Remove(text);
    history.Select(text);
    history.Trim(30);
  }
  history.Remove(u"sM");
  history.Select(u"sM");
  history.Trim(30);
  EXPECT_EQ(history.GetSize(), 30u);
  EXPECT_EQ(history.GetAt(0), u"sM");
  EXPECT_EQ(history.GetCurrentIndex(), 0);
}

TEST(CHistoryStringArrayTest, ArchiveFixture) {
  // Two entries ("abc", "日本"), current index 1.
  const std::string fixture = HexBytes(
      "02 00 | FF FE FF 03 61 00 62 00 63 00 | FF FE FF 02 E5 65 2C 67 | 01 00");
  // The form is a 16-bit count, the strings and a 16-bit current index, low byte first. Each
  // string here has the mark FF FE FF, a length in code units and its UTF-16 units, so E5 65 is
  // U+65E5.
  CHistoryStringArray loaded;
  CArchive in = CArchive::ForLoading(fixture);
  loaded.Serialize(in);
  EXPECT_EQ(loaded.Entries(), List({u"abc", u"日本"}));
  EXPECT_EQ(loaded.GetCurrentIndex(), 1);
  EXPECT_EQ(in.BytesLeft(), 0u);

  std::string image;
  CArchive out = CArchive::ForStoring(image);
  loaded.Serialize(out);
  EXPECT_EQ(ToHex(image), ToHex(fixture));
}

TEST(CHistoryStringArrayTest, CurrentIndexIsSixteenBits) {
  // The index is taken although the list has one entry. 40000 is 0x9C40, stored as 40 9C, and
  // reads back as a signed 16-bit number, -25536.
  CHistoryStringArray history = Make({u"a"}, 40000);
  std::string image;
  CArchive out = CArchive::ForStoring(image);
  history.Serialize(out);
  EXPECT_EQ(ToHex(image), ToHex(HexBytes("01 00 | FF FE FF 01 61 00 | 40 9C")));

  CHistoryStringArray loaded;
  CArchive in = CArchive::ForLoading(image);
  loaded.Serialize(in);
  EXPECT_EQ(loaded.GetCurrentIndex(), 40000 - 65536);
}

TEST(CHistoryStringArrayTest, EightBitStringsAndTruncation) {
  // Without the mark, the string is a length byte and 8-bit text; 93 FA is one character in
  // Shift-JIS. The index FF FF reads as -1.
  const std::string fixture = HexBytes("01 00 | 02 93 FA | FF FF");
  CHistoryStringArray loaded;
  CArchive in = CArchive::ForLoading(fixture);
  loaded.Serialize(in);
  EXPECT_EQ(loaded.Entries(), List({u"日"}));
  EXPECT_EQ(loaded.GetCurrentIndex(), -1);
  // Each shorter prefix, from 0 to 6 of the 7 bytes, must raise an archive exception.
  for (size_t length = 0; length < fixture.size(); ++length) {
    SCOPED_TRACE(length);
    CHistoryStringArray damaged;
    const std::string part = fixture.substr(0, length);
    CArchive ar = CArchive::ForLoading(part);
    EXPECT_THROW(damaged.Serialize(ar), CArchiveException);
  }
}

}  // namespace
}  // namespace taruvo

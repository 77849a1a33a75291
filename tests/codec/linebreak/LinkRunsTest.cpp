// The link finder over a table of texts (scheme runs, addresses and what
// must not become either), the "Clickable" bits, and the classification of
// link texts.
#include "codec/linebreak/LinkRuns.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taruvo {
namespace {

// Turns the start and length of each run into a copy of its text, so that the tables can list
// readable strings and a failure prints them. The copies own their characters and do not depend on
// the view passed in.
std::vector<std::u16string> LinkRunTexts(std::u16string_view text, uint32_t clickable = kClickableDefault) {
  std::vector<CLSTIND> runs;
  FindLinkRuns(text, runs, clickable);
  std::vector<std::u16string> out;
  for (const CLSTIND& r : runs) out.emplace_back(text.substr(r.start, r.length));
  return out;
}

struct LinkFindCase {
  const char* name;
  std::u16string_view text;
  std::vector<std::u16string> runs;
  int classify;  // ClassifyLink of the whole text
};

// Built once, on the first call, and handed out by reference. The text views point at string
// literals, which live as long as the program.
const std::vector<LinkFindCase>& LinkFindCases() {
  static const std::vector<LinkFindCase> cases = {
      {"plain http", u"see http://example.com/a?b=c now", {u"http://example.com/a?b=c"}, 0},
      {"https", u"https://example.org/", {u"https://example.org/"}, 0},
      {"trailing full stop dropped", u"Go to http://example.com/.", {u"http://example.com/"}, 0},
      {"trailing comma dropped", u"http://a.example/x, then", {u"http://a.example/x"}, 0},
      {"only one final stop dropped", u"http://a.example/..", {u"http://a.example/."}, 0},
      {"scheme in capitals", u"HTTP://EXAMPLE.COM", {u"HTTP://EXAMPLE.COM"}, 0},
      {"mixed case scheme", u"HtTpS://x.example", {u"HtTpS://x.example"}, 0},
      {"scheme glued to letters", u"abchttp://x.example", {u"http://x.example"}, 0},
      {"scheme with nothing after", u"http: and more", {}, 0},
      {"scheme with only a stop after", u"http:.", {}, 0},
      {"ftp", u"ftp://files.example/pub", {u"ftp://files.example/pub"}, 0},
      {"ftp too short", u"ftp:", {}, 0},
      {"gopher", u"gopher://g.example", {u"gopher://g.example"}, 0},
      {"news", u"news:comp.lang.c", {u"news:comp.lang.c"}, 0},
      {"nntp", u"nntp://n.example/g", {u"nntp://n.example/g"}, 0},
      {"prospero", u"prospero://p.example", {u"prospero://p.example"}, 0},
      {"telnet", u"telnet://t.example", {u"telnet://t.example"}, 0},
      {"wais", u"wais://w.example", {u"wais://w.example"}, 0},
      {"mailto", u"mailto:someone@example.com", {u"mailto:someone@example.com"}, 1},
      {"javascript is no scheme of ours", u"javascript:alert(1)", {}, 0},
      {"file is no scheme of ours", u"file:///etc/passwd", {}, 0},
      {"ends at angle bracket", u"<http://x.example/p>", {u"http://x.example/p"}, 0},
      {"ends at quote", u"\"http://x.example/q\"", {u"http://x.example/q"}, 0},
      {"ends at non-ASCII", u"http://x.example/\u3042\u3044", {u"http://x.example/"}, 0},
      {"ends at a control byte", u"http://x.example/a\x01rest", {u"http://x.example/a"}, 0},
      {"ends at DEL", u"http://x.example/a\x7F" u"b", {u"http://x.example/a"}, 0},
      {"ends at tab", u"http://x.example/a\tb", {u"http://x.example/a"}, 0},
      {"two links", u"http://a.example http://b.example", {u"http://a.example", u"http://b.example"}, 0},
      {"at inside a scheme run", u"http://user@host.example/", {u"http://user@host.example/"}, 0},
      {"address", u"mail me: taro@example.co.jp.", {u"taro@example.co.jp"}, 1},
      {"address in brackets", u"<hanako@example.com>", {u"hanako@example.com"}, 1},
      {"at without a dot", u"user@localhost", {}, 1},
      {"at with empty local part", u" @example.com", {}, 1},
      {"at with empty domain", u"user@ more", {}, 1},
      {"domain only a dot", u"user@.", {}, 1},
      {"address then a link", u"a@b.example http://c.example", {u"a@b.example", u"http://c.example"}, 1},
      {"chained ats do not overlap", u"ab.c@d.e@f.g", {u"ab.c@d.e"}, 1},
      {"many ats", u"a@a@a@a@a", {}, 1},
      {"address ends at non-ASCII", u"\u3042taro@example.com\u3044", {u"taro@example.com"}, 1},
      {"address ends at control", u"x\x1B" u"taro@example.com", {u"taro@example.com"}, 1},
      {"empty", u"", {}, 0},
  };
  return cases;
}

TEST(LinkRuns, FindsTheRunsOfEachText) {
  for (const LinkFindCase& c : LinkFindCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinkRunTexts(c.text), c.runs);
    // Starts with other text, so that a ClassifyLink which left the copy untouched would fail,
    // also for the empty case. The copy must be the whole text, not just the link found in it.
    std::u16string copy = u"old";
    EXPECT_EQ(ClassifyLink(c.text, &copy), c.classify);
    EXPECT_EQ(copy, c.text);
  }
}

TEST(LinkRuns, ClickableBitsChooseTheKinds) {
  const std::u16string_view text = u"http://a.example b@c.example";
  struct Case { const char* name; uint32_t clickable; std::vector<std::u16string> runs; };
  // One text holds a link and an address, so each mask shows which kind it lets through. The value
  // 255 sets the eight low bits and turns both kinds on.
  const Case cases[] = {
      {"both", 255, {u"http://a.example", u"b@c.example"}},
      {"links only", kClickableUrls, {u"http://a.example"}},
      {"addresses only", kClickableAddresses, {u"b@c.example"}},
      {"none", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LinkRunTexts(text, c.clickable), c.runs);
  }
  // An "@" inside a scheme run that is not recorded still yields no address.
  EXPECT_EQ(LinkRunTexts(u"http://u@h.example", kClickableAddresses), std::vector<std::u16string>{});
}

TEST(LinkRuns, RunsAreInOrderAndDisjointOnHostileText) {
  std::u16string text;
  for (int i = 0; i < 2000; ++i) text += i % 3 == 0 ? u"a@b.c@" : (i % 3 == 1 ? u"http:x@y.z " : u"@.@");
  std::vector<CLSTIND> runs;
  FindLinkRuns(text, runs);
  // Runs may touch but not overlap, so an end equal to the next start passes.
  for (size_t i = 1; i < runs.size(); ++i) EXPECT_LE(runs[i - 1].start + runs[i - 1].length, runs[i].start);
  for (const CLSTIND& r : runs) EXPECT_LE(r.start + r.length, text.size());
}

TEST(LinkRuns, ClassifyAndTrim) {
  struct Case { const char* name; std::u16string_view text; int classify; };
  const Case cases[] = {
      {"mailto in capitals", u"MAILTO:a", 1},
      {"scheme text with at", u"http://a@b.example", 0},
      {"file with at", u"file://a@b", 0},
      {"neither", u"www.example.com", 0},
      {"bare address", u"a@b.example", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClassifyLink(c.text), c.classify);
  }
  // The ideographic space U+3000 counts as a blank beside space, tab, CR and LF, and text made of
  // blanks alone trims to nothing.
  EXPECT_EQ(TrimLinkBlanks(u" \t\u3000http://x\r\n"), u"http://x");
  EXPECT_EQ(TrimLinkBlanks(u" \u3000 "), u"");
}

}  // namespace
}  // namespace taruvo

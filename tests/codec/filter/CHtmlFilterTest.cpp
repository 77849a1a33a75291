/*
 * Turns HTML into plain text and checks that the result is the same however the input is cut.
 * CHtmlFilter carries its state from one Convert call to the next: an open tag, comment or
 * reference, a dropped element such as head or script, and line breaks or spaces that are still
 * due. Flush ends the input and settles what is pending, so it belongs after the last piece. Reset
 * clears that state for a new document. Two larger inputs cover a very long tag and a line of more
 * than ten million units.
 */
#include "codec/filter/CHtmlFilter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace taruvo {
namespace {

// Every way of feeding the filter must give the same text.
std::vector<std::vector<std::u16string_view>> Cuttings(std::u16string_view input) {
  // The pieces are views into input, so the caller's text must outlive them.
  std::vector<std::vector<std::u16string_view>> cuttings;
  cuttings.push_back({input});
  std::vector<std::u16string_view> units;
  for (size_t i = 0; i < input.size(); ++i) units.push_back(input.substr(i, 1));
  cuttings.push_back(units);
  for (unsigned seed = 1; seed <= 3; ++seed) {
    // Fixed seeds give the same pieces on each run, so a failure can be repeated.
    std::mt19937 gen(seed);
    std::vector<std::u16string_view> pieces;
    for (size_t at = 0; at < input.size();) {
      // Lengths run from 1 to 5 for seed 1 and up to 15 for seed 3. The last one may reach past
      // the end: substr shortens the piece, and the loop stops once at passes the size.
      const size_t length = 1 + gen() % (seed * 5);
      pieces.push_back(input.substr(at, length));
      at += length;
    }
    cuttings.push_back(pieces);
  }
  return cuttings;
}

std::u16string FilterAll(CHtmlFilter& filter, const std::vector<std::u16string_view>& pieces) {
  std::u16string out;
  for (std::u16string_view piece : pieces) out += filter.Convert(piece);
  // Needed for input that ends within a reference: "x&lt" has no semicolon or further character to
  // close it, and "AT&T" must get its "&T" back.
  out += filter.Flush();
  return out;
}

TEST(CHtmlFilterTest, TextFromHtml) {
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view out;
  };
  // Adjoining breaks merge instead of adding up, so "</p><p>" leaves one empty line, and breaks
  // before the first text vanish. References are decoded once: "&amp;lt;" gives "&lt;", not "<".
  // For numbers, zero writes nothing, while surrogates and values above 0x10FFFF, even ones too
  // large for an integer, give U+FFFD. The overlong reference has the small value 41, so its
  // length alone is why it comes back undecoded.
  const Case kCases[] = {
      {"paragraph between letters", u"a<p>b", u"a\r\n\r\nb"},
      {"paragraphs at the start", u"<p><P>b", u"b"},
      {"closing paragraph then paragraph", u"a</p><p>b", u"a\r\n\r\nb"},
      {"heading", u"a<h2>T</H2>b", u"a\r\n\r\nT\r\n\r\nb"},
      {"two line breaks", u"a<br><br>b", u"a\r\n\r\nb"},
      {"div", u"a<div>b", u"a\r\nb"},
      {"div at the start", u"<div>b", u"b"},
      {"list items", u"<ul><li>a<li>b</ul>c", u"a\r\nb\r\nc"},
      {"table cells", u"<table><tr><td>a<td>b<tr><td>c</table>d", u"a b\r\nc\r\nd"},
      {"white space collapses", u"x  \r\n  y", u"x y"},
      {"Japanese line break vanishes", u"日\r\ny", u"日y"},
      {"Latin line break becomes a space", u"a\r\ny", u"a y"},
      {"tab becomes a space", u"a\tb", u"a b"},
      {"leading white space dropped", u"  \r\n a", u"a"},
      {"reference not decoded twice", u"&amp;lt;", u"&lt;"},
      {"reference without semicolon", u"&amp x", u"& x"},
      {"numeric references", u"&#x41;&#66;", u"AB"},
      {"upper-case hex mark", u"&#X4a;", u"J"},
      {"named reference", u"&weierp;", u"\u2118"},
      {"unknown name stays", u"&bogus; x", u"&bogus; x"},
      {"ampersand alone", u"a & b", u"a & b"},
      {"two ampersands", u"&&amp;", u"&&"},
      {"reference before a tag", u"&lt<b>x", u"<x"},
      {"half reference before a tag", u"&l<b>x", u"&lx"},
      {"nbsp", u"a&nbsp;b", u"a\u00A0b"},
      {"head is dropped", u"<head><title>t</title></head>b", u"b"},
      {"script is dropped", u"<script>a<b</script>c", u"c"},
      {"style is dropped", u"<style>p{x:y}<br></style>c", u"c"},
      {"reference in script is dropped", u"<script>x&y;&amp;</script>c", u"c"},
      {"bare slash ends script", u"<script>x</>c", u"c"},
      {"comment", u"<!-- <p> -->x", u"x"},
      {"comment with dashes", u"a<!-- - -- --->b", u"ab"},
      {"unterminated comment swallows", u"a<!-- b <p> c", u"a"},
      {"unterminated tag swallows", u"a<b c d", u"a"},
      {"lt inside a tag ends it", u"a<b <p>c", u"a\r\n\r\nc"},
      {"supplementary character", u"&#x1F600;", u"\U0001F600"},
      {"decimal supplementary", u"&#128512;", u"\U0001F600"},
      {"zero writes nothing", u"a&#0;b&#x0;c", u"abc"},
      {"surrogate", u"&#xD800;", u"\uFFFD"},
      {"beyond Unicode", u"&#x110000;", u"\uFFFD"},
      {"huge number", u"&#99999999999999999999;", u"\uFFFD"},
      {"hex mark without digits", u"&#x;", u"&#x;"},
      {"hash without digits", u"&#;", u"&#;"},
      {"reference cut by the end", u"AT&T", u"AT&T"},
      {"entity at the end without semicolon", u"x&lt", u"x<"},
      {"overlong reference given back", u"&#0000000000000000000000000000000041;",
       u"&#0000000000000000000000000000000041;"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const auto& pieces : Cuttings(c.in)) {
      // Each cutting gets a new filter, so nothing left over from one run can affect the next.
      CHtmlFilter filter;
      EXPECT_EQ(FilterAll(filter, pieces), c.out);
    }
  }
}

TEST(CHtmlFilterTest, ResetStartsAfresh) {
  CHtmlFilter filter;
  // This leaves the filter inside a comment within a dropped head. Without Reset both would still
  // be open and the next text would be swallowed.
  filter.Convert(u"<head><!-- x");
  filter.Reset();
  EXPECT_EQ(filter.Convert(u"a<p>b"), u"a\r\n\r\nb");
}

TEST(CHtmlFilterTest, LongTagKeepsItsName) {
  // The 5000 characters follow the tag name, which must still be known at ">" for the paragraph
  // break to be written.
  std::u16string html = u"a<p " + std::u16string(5000, u'x') + u">b";
  CHtmlFilter filter;
  EXPECT_EQ(FilterAll(filter, {html}), u"a\r\n\r\nb");
}

TEST(CHtmlFilterTest, TenMegabyteLineIsConvertedWhole) {
  std::u16string html;
  const std::u16string piece = u"<b>x</b>&amp; <!-- c -->";
  while (html.size() < 10 * 1024 * 1024) html += piece;
  CHtmlFilter filter;
  const std::u16string out = FilterAll(filter, {html});
  // The piece is 24 units long, so the loop stops at 436,907 pieces, or 10,485,768 units, and
  // 1,310,721 units are expected.
  const size_t pieces = html.size() / piece.size();
  EXPECT_EQ(out.size(), pieces * 3);  // "x& " from each piece
}

}  // namespace
}  // namespace taruvo

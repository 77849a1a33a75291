/*
 * Changes the charset named in an HTML content-type meta tag to shift_jis and checks that other
 * text passes byte for byte. The filter withholds a tag until it is complete, since it can't tell
 * earlier whether the tag needs rewriting; an empty Convert call gives up waiting and writes what
 * is held.
 */
#include "codec/filter/CDeJISHtmlFilter.h"

#include <gtest/gtest.h>

#include "tests/codec/Chunking.h"

namespace taruvo {
namespace {

TEST(CDeJISHtmlFilterTest, RewritesTheMetaCharsetOnly) {
  struct Case {
    const char* name;
    std::string_view in;
    std::string_view out;
  };
  // Just the charset value is replaced, in lower case even where the tag is in upper case. The
  // same name in plain text, in a comment or in a meta tag without http-equiv stays.
  const Case kCases[] = {
      {"meta tag", "<html><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=iso-2022-jp\">x",
       "<html><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=shift_jis\">x"},
      {"upper case charset", "<meta http-equiv=content-type content=\"TEXT/HTML; CHARSET=ISO-2022-JP\">",
       "<meta http-equiv=content-type content=\"TEXT/HTML; CHARSET=shift_jis\">"},
      {"other meta tag", "<meta name=\"x\" content=\"iso-2022-jp\">", "<meta name=\"x\" content=\"iso-2022-jp\">"},
      {"charset in text", "iso-2022-jp <b>iso-2022-jp</b>", "iso-2022-jp <b>iso-2022-jp</b>"},
      {"meta in a comment",
       "<!-- <meta http-equiv=content-type content=\"text/html; charset=iso-2022-jp\"> -->",
       "<!-- <meta http-equiv=content-type content=\"text/html; charset=iso-2022-jp\"> -->"},
      {"Japanese bytes pass", "\x93\xfa\x96\x7b<p>\x8c\xea", "\x93\xfa\x96\x7b<p>\x8c\xea"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ExpectFilterOutput(test::Maker<CDeJISHtmlFilter>(), c.in, c.out);
  }
}

TEST(CDeJISHtmlFilterTest, EmptyCallWritesAnOpenTag) {
  CDeJISHtmlFilter filter;
  std::string out(filter.Convert("a<meta http-equiv"));
  EXPECT_EQ(out, "a");
  out += filter.Convert("");
  EXPECT_EQ(out, "a<meta http-equiv");
}

}  // namespace
}  // namespace taruvo

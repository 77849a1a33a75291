/*
 * Checks how attachment names are made fit for the file system and which extension a MIME type
 * maps to. Both functions are pure text mappings, so tables of input and expected output cover
 * them; the length limit has a test of its own because it counts UTF-8 bytes, not UTF-16 units.
 */
#include "codec/header/AttachmentNames.h"

#include <gtest/gtest.h>

#include "platform/text/WideText.h"

namespace taruvo {
namespace {

TEST(AttachmentNamesTest, SanitizeFileName) {
  struct Case {
    const char* name;
    std::u16string_view in;
    std::u16string_view out;
  };
  // The part after the last slash or backslash counts, and bad characters become underscores:
  // C:\dir/na:me?.txt gives na_me_.txt. Leading dots and blanks go. If nothing is left, the name
  // becomes attachment, but empty input stays empty.
  const Case kCases[] = {
      {"path and bad characters", u"C:\\dir/na:me?.txt", u"na_me_.txt"},
      {"all bad characters", u"a\"b*c<d>e|f\x01g\x7Fh", u"a_b_c_d_e_f_g_h"},
      {"no name", u"", u""},
      {"dot", u".", u"attachment"},
      {"dot dot", u"..", u"attachment"},
      {"only a folder", u"dir/", u"attachment"},
      {"parent folder", u"../../etc/passwd", u"passwd"},
      {"trailing dot dot", u"a/..", u"attachment"},
      {"leading dots and blanks", u" . .profile", u"profile"},
      {"Japanese", u"資料.pdf", u"資料.pdf"},
      {"inner dots stay", u"a..b.tar.gz", u"a..b.tar.gz"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SanitizeFileName(c.in), c.out);
  }
}

TEST(AttachmentNamesTest, LongNamesAreCutToTheFileSystemLimit) {
  const std::u16string longName = std::u16string(300, u'あ') + u".pdf";
  const std::u16string cut = SanitizeFileName(longName);
  const std::string bytes = Utf16ToUtf8(cut);
  EXPECT_LE(bytes.size(), kMaxFileNameBytes);
  // Each of these letters takes three UTF-8 bytes and must not be split, so at most two bytes
  // below the limit may stay unused. The stem is shortened, not the extension.
  EXPECT_GT(bytes.size(), kMaxFileNameBytes - 3);
  EXPECT_EQ(cut.substr(cut.size() - 4), u".pdf");
  EXPECT_EQ(cut.substr(0, 3), u"あああ");

  const std::u16string ascii = SanitizeFileName(std::u16string(400, u'a'));
  EXPECT_EQ(ascii.size(), kMaxFileNameBytes);
}

TEST(AttachmentNamesTest, DefaultExtensionForType) {
  struct Case {
    const char* name;
    std::string_view type, subtype;
    std::u16string_view out;
  };
  // Case does not matter. An empty type and unlisted text or message subtypes fall back to .txt,
  // while the unlisted image and the application type get no extension.
  const Case kCases[] = {
      {"untyped", "", "whatever", u".txt"}, {"html", "TEXT", "HTML", u".html"},
      {"plain", "text", "plain", u".txt"},  {"other text", "Text", "enriched", u".txt"},
      {"mail", "message", "RFC822", u".eml"}, {"other message", "message", "partial", u".txt"},
      {"gif", "image", "gif", u".gif"},     {"jpeg", "image", "jpeg", u".jpg"},
      {"png", "image", "png", u".png"},     {"other image", "image", "tiff", u""},
      {"mpeg", "video", "mpeg", u".mpg"},   {"pdf", "application", "pdf", u""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DefaultExtensionForType(c.type, c.subtype), c.out);
  }
}

}  // namespace
}  // namespace taruvo

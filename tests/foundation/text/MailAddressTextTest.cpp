/*
 * Compares mail addresses and rewrites legacy service addresses into internet form. The service's
 * domains and prefixes come from LegacyService, so the expected results are mostly built from
 * those values instead of being spelled out. NormalizeLegacyAddress covers member ids, fax numbers
 * and gateway prefixes, and can ask a caller's lookup whether a name is a distribution group. The
 * member id functions are stricter and accept neither blanks in front nor full-width characters.
 */
#include "foundation/text/MailAddressText.h"

#include <gtest/gtest.h>

#include <string>

namespace taruvo {
namespace {

std::u16string At(std::u16string_view local, std::u16string_view domain) {
  return std::u16string(local) + u'@' + std::u16string(domain);
}

TEST(MailAddressText, ComparesAddresses) {
  const LegacyServiceValues& service = LegacyService();
  struct Case {
    const char* name;
    std::u16string a;
    std::u16string b;
    int sign;
  };
  const Case kCases[] = {
      {"equal", u"taro@example.jp", u"taro@example.jp", 0},
      {"local part in any case", u"Taro@example.jp", u"taro@example.jp", 0},
      {"domain in any case", u"taro@EXAMPLE.jp", u"taro@example.jp", 0},
      {"local part decides", u"hanako@example.jp", u"taro@example.jp", -1},
      {"shorter local part is smaller", u"tar@z.jp", u"taro@a.jp", -1},
      {"domains differ", u"taro@a.jp", u"taro@b.jp", -1},
      {"no domain is smaller", u"taro", u"taro@a.jp", -1},
      {"equivalent domains are one",
       At(u"abc12345", service.equivalentDomains[1]), At(u"ABC12345", service.equivalentDomains[2]), 0},
      {"equivalent to the canonical one",
       At(u"abc12345", service.equivalentDomains[0]), At(u"abc12345", service.equivalentDomains[2]), 0},
      {"equivalent domains in any case", At(u"x", u"MAIL.LURABET.INVALID"), At(u"x", service.equivalentDomains[0]), 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const int result = CompareMailAddresses(c.a, c.b);
    // Only the sign of the result matters, so it is reduced to -1, 0 or 1. The swapped call must
    // give the opposite sign, or sorting by this comparison would be inconsistent.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
    const int reverse = CompareMailAddresses(c.b, c.a);
    EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign);
  }
}

TEST(MailAddressText, NormalizesLegacyAddresses) {
  const LegacyServiceValues& service = LegacyService();
  // Copied into strings because the cases join them with +, which a string and a view do not
  // support.
  const std::u16string member(service.memberDomain);
  const std::u16string fax(service.faxDomain);
  const std::u16string gateway(service.gatewayPrefixes[2]);
  const std::u16string internet(service.internetGatewayPrefix);
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string result;
  };
  // Full-width text is folded and blanks, the ideographic one included, are trimmed before the
  // form is decided. F0312345678 loses its F and gets the fax domain; F1234 and F03x do not pass
  // as fax numbers and get the member domain. An empty result means that there is no address to
  // give, but the Japanese name comes back with even its blanks untouched.
  const Case kCases[] = {
      {"empty", u"", u""},
      {"blanks only", u" \u3000", u""},
      {"internet address", u"taro@example.jp", u"taro@example.jp"},
      {"full-width internet address", u"\uFF54\uFF41\uFF52\uFF4F\uFF20example.jp", u"taro@example.jp"},
      {"trimmed", u"  taro@example.jp\u3000", u"taro@example.jp"},
      {"member id", u"ABC12345", u"ABC12345@" + member},
      {"full-width member id", u"\uFF21\uFF22\uFF23\uFF11\uFF12\uFF13\uFF14\uFF15", u"ABC12345@" + member},
      {"other-network gateway has no internet form", gateway + u"someone", u""},
      {"gateway prefix is case-sensitive", u"pcn:someone", u"pcn:someone@" + member},
      {"internet gateway", internet + u" taro@example.jp ", u"taro@example.jp"},
      {"internet gateway in any case", u"inet:taro@example.jp", u"taro@example.jp"},
      {"fax number", u"F03-1234-5678", u"03-1234-5678@" + fax},
      {"fax number with blanks around", u" F0312345678 ", u"0312345678@" + fax},
      {"F1 is no fax number", u"F1234", u"F1234@" + member},
      {"lower f is no fax number", u"f0312", u"f0312@" + member},
      {"fax with letters is no fax number", u"F03x", u"F03x@" + member},
      {"japanese name unchanged", u" \u5C71\u7530 ", u" \u5C71\u7530 "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NormalizeLegacyAddress(c.text), c.result);
  }
}

TEST(MailAddressText, DistributionGroupNamesStayAsTheyAre) {
  std::u16string asked;
  // Records the name it was asked for, to show that the lookup sees the text before full-width
  // letters are folded. Folded first, the name would no longer equal the group's.
  const DistributionGroupLookup groups = [&](std::u16string_view name) {
    asked = name;
    return name == u"\uFF46riends";
  };
  EXPECT_EQ(NormalizeLegacyAddress(u"\uFF46riends", groups), u"\uFF46riends");
  EXPECT_EQ(asked, u"\uFF46riends");
  // A lookup that answers no leaves the ordinary rules in force.
  EXPECT_EQ(NormalizeLegacyAddress(u"a@b.jp", groups), u"a@b.jp");
}

TEST(MailAddressText, StripsTheInternetGatewayPrefix) {
  std::u16string address = u"InEt:taro@example.jp";
  StripInternetGatewayPrefix(address);
  EXPECT_EQ(address, u"taro@example.jp");
  address = u"taro@example.jp";
  StripInternetGatewayPrefix(address);
  EXPECT_EQ(address, u"taro@example.jp");
  // Shorter than the five-unit prefix, so there is nothing to strip and the text must survive as
  // it is.
  address = u"INE";
  StripInternetGatewayPrefix(address);
  EXPECT_EQ(address, u"INE");
}

TEST(MailAddressText, MemberIds) {
  struct Case {
    const char* name;
    std::u16string_view text;
    bool ok;
    std::u16string_view id;
  };
  // An id is exactly three letters and five digits. Nothing is folded or trimmed here, unlike in
  // NormalizeLegacyAddress.
  const Case kCases[] = {
      {"upper", u"ABC12345", true, u"ABC12345"},
      {"lower is upper-cased", u"abc12345", true, u"ABC12345"},
      {"nine characters", u"ABC123456", false, u"unchanged"},
      {"seven characters", u"ABC1234", false, u"unchanged"},
      {"digit in the letters", u"AB112345", false, u"unchanged"},
      {"letter in the digits", u"ABC1234X", false, u"unchanged"},
      {"full-width is no id", u"\uFF21\uFF42C1234\uFF15", false, u"unchanged"},
      {"blanks around are no id", u" abc12345\u3000", false, u"unchanged"},
      {"a blank makes nine characters", u"abc12345 ", false, u"unchanged"},
      {"blank inside", u"ABC 12345", false, u"unchanged"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so that a refused text can be seen to leave the output alone.
    std::u16string id = u"unchanged";
    EXPECT_EQ(NormalizeMemberId(c.text, id), c.ok);
    EXPECT_EQ(id, c.id);
  }
  struct AnsiCase {
    const char* name;
    std::string_view text;
    bool ok;
  };
  // Only the first eight bytes are examined, so a tail is accepted here although NormalizeMemberId
  // refuses nine characters. The double-byte literal is split because B and C would be read as hex
  // digits.
  const AnsiCase kAnsi[] = {
      {"upper", "ABC12345", true},
      {"lower", "abc12345", true},
      {"longer is not examined", "abc12345 tail", true},
      {"short", "ABC1234", false},
      {"double-byte letter", "\x82\x60" "BC12345", false},
  };
  for (const AnsiCase& c : kAnsi) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsMemberIdForm(c.text), c.ok);
  }
}

TEST(MailAddressText, ServiceValuesHaveTheirShapes) {
  const LegacyServiceValues& service = LegacyService();
  // The tests above rely on these shapes; "INE", for example, must stay shorter than the internet
  // prefix.
  for (const std::u16string_view prefix : service.gatewayPrefixes) EXPECT_EQ(prefix.size(), 4u);
  EXPECT_EQ(service.internetGatewayPrefix.size(), 5u);
  EXPECT_EQ(service.equivalentDomains[0], service.memberDomain);
}

}  // namespace
}  // namespace taruvo

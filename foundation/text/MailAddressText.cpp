// Address comparison and the legacy service's address notation.
#include "foundation/text/MailAddressText.h"

#include <algorithm>

#include "foundation/text/MailText.h"
#include "foundation/text/TextCompare.h"
#include "foundation/text/TextTrim.h"

namespace taruvo {
namespace {

// The service no longer runs; its domains are kept under a name that can
// never route, so that a converted address cannot reach a stranger.
constexpr LegacyServiceValues kLegacyService = {
    {u"TLX:", u"NFX:", u"PCN:", u"ASC:"},
    u"INET:",
    u"lurabet.invalid",
    u"fax.lurabet.invalid",
    {u"lurabet.invalid", u"mail.lurabet.invalid", u"pcs.lurabet.invalid"},
    {u"INTERNET", u"ＩＮＴＥＲＮＥＴ", u"Ｉｎｔｅｒｎｅｔ"},
};

// Equal sizes are required first, so a mere prefix never matches.
bool EqualNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareWideNNoCase(a, b, a.size()) == 0;
}

bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// The result views either the constant table or the caller's text, so use it only while the text
// behind domain lives.
std::u16string_view CanonicalDomain(std::u16string_view domain) {
  for (const std::u16string_view equivalent : kLegacyService.equivalentDomains) {
    if (EqualNoCase(domain, equivalent)) return kLegacyService.equivalentDomains[0];
  }
  return domain;
}

// Only an upper-case F counts, and "F0" alone already passes.
bool IsFaxNumber(std::u16string_view text) {
  return text.size() >= 2 && text[0] == u'F' && text[1] == u'0' &&
         std::all_of(text.begin() + 1, text.end(),
                     [](char16_t c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
}

bool IsAsciiLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

const LegacyServiceValues& LegacyService() { return kLegacyService; }

int CompareMailAddresses(std::u16string_view a, std::u16string_view b) {
  // find gives npos without an at sign; min turns that into the length, making the whole text the
  // local part. For "ab" the domain then starts at min(3, 2) = 2, an empty view, where substr(3)
  // would throw.
  const std::size_t atA = std::min(a.find(u'@'), a.size());
  const std::size_t atB = std::min(b.find(u'@'), b.size());
  const int local = CompareWideNNoCase(a.substr(0, atA), b.substr(0, atB), std::max(atA, atB));
  if (local != 0) return local;
  // Domains without the at sign; an address without one has an empty domain.
  const std::u16string_view domainA = CanonicalDomain(a.substr(std::min(atA + 1, a.size())));
  const std::u16string_view domainB = CanonicalDomain(b.substr(std::min(atB + 1, b.size())));
  return CompareWideNNoCase(domainA, domainB, std::max(domainA.size(), domainB.size()));
}

std::u16string NormalizeLegacyAddress(std::u16string_view text,
                                      const DistributionGroupLookup& isDistributionGroup) {
  // The lookup gets the text as typed, before folding or trimming, and a match ends the work even
  // for a name that contains an at sign.
  if (isDistributionGroup && isDistributionGroup(text)) return std::u16string(text);
  const std::u16string folded = TrimText(FullWidthToHalfWidth(text));
  if (folded.empty()) return {};
  const std::u16string_view head = std::u16string_view(folded).substr(0, 4);
  for (const std::u16string_view prefix : kLegacyService.gatewayPrefixes) {
    if (head == prefix) return {};
  }
  // This must come before the at-sign test, which would return the text with the prefix still on
  // it. Blanks behind the prefix go too: "inet: a@b" gives "a@b".
  if (StartsWithNoCase(folded, kLegacyService.internetGatewayPrefix)) {
    return TrimText(std::u16string_view(folded).substr(kLegacyService.internetGatewayPrefix.size()));
  }
  if (folded.find(u'@') != std::u16string::npos) return folded;
  if (IsFaxNumber(folded)) {
    // Only the F is dropped, as the 0 belongs to the number: "F03-12" becomes "03-12" at the fax
    // domain.
    return folded.substr(1) + u'@' + std::u16string(kLegacyService.faxDomain);
  }
  // The original text is returned here, not the folded one, so full-width characters and outer
  // blanks survive.
  if (std::any_of(folded.begin(), folded.end(), [](char16_t c) { return c >= 0x80; })) {
    return std::u16string(text);
  }
  return folded + u'@' + std::u16string(kLegacyService.memberDomain);
}

// Unlike NormalizeLegacyAddress, this trims nothing and leaves a blank behind the prefix in place.
void StripInternetGatewayPrefix(std::u16string& address) {
  if (StartsWithNoCase(address, kLegacyService.internetGatewayPrefix)) {
    address.erase(0, kLegacyService.internetGatewayPrefix.size());
  }
}

bool NormalizeMemberId(std::u16string_view text, std::u16string& id) {
  if (text.size() != 8) return false;
  std::u16string upper;
  for (const char16_t c : text) upper += ToUpperUnit(c);
  const auto letter = [](char16_t c) { return c >= u'A' && c <= u'Z'; };
  const auto digit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
  // The length check above makes begin() + 3 valid; "abc12345" passes as "ABC12345".
  if (!std::all_of(upper.begin(), upper.begin() + 3, letter) ||
      !std::all_of(upper.begin() + 3, upper.end(), digit)) {
    return false;
  }
  id = std::move(upper);
  return true;
}

bool IsMemberIdForm(std::string_view text) {
  if (text.size() < 8) return false;
  for (std::size_t i = 0; i < 8; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Positions 0 to 2 take the letter test and 3 to 7 the digit test; the size check above keeps
    // these reads in range.
    if (i < 3 ? !IsAsciiLetter(c) : !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

}  // namespace taruvo

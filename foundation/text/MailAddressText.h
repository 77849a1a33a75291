// Comparing mail addresses as users type them, and turning addresses in the
// notation of the legacy PC-communication service into Internet addresses.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace taruvo {

// The legacy service's fixed values (never shown to the user).
struct LegacyServiceValues {
  // Prefixes (4 characters, case-sensitive) that address other networks
  // through the service; such addresses have no Internet form.
  std::array<std::u16string_view, 4> gatewayPrefixes;
  // Prefix (5 characters, any case) of an Internet address sent through the service.
  std::u16string_view internetGatewayPrefix;
  std::u16string_view memberDomain;
  std::u16string_view faxDomain;
  // Mail domains that reach the same mailboxes; the first is the canonical one.
  std::array<std::u16string_view, 3> equivalentDomains;
  // Names under which the service shows mail from its Internet gateway.
  std::array<std::u16string_view, 3> gatewayDisplayNames;
};
const LegacyServiceValues& LegacyService();

// Local parts compared without regard to case over the shorter length, a
// difference deciding, else the shorter smaller; then the domains without
// regard to case, the service's equivalent domains counting as one.
// Negative, 0 or positive.
int CompareMailAddresses(std::u16string_view a, std::u16string_view b);

// Tells whether the address book holds a distribution group of that name.
using DistributionGroupLookup = std::function<bool(std::u16string_view name)>;

// The Internet form of one address as users type it: a distribution group's
// name unchanged; full-width ASCII folded and blanks trimmed; empty for the
// service's gateways to other networks; the address behind the Internet
// gateway prefix; any text with an at sign as it is; "F0" and digits or
// hyphens as a fax number at the fax domain; text with characters outside
// ASCII unchanged; anything else as a member id at the member domain.
std::u16string NormalizeLegacyAddress(std::u16string_view text,
                                      const DistributionGroupLookup& isDistributionGroup = {});

// Removes the Internet gateway prefix (any case) from the front of address.
void StripInternetGatewayPrefix(std::u16string& address);

// True when text, upper-cased, is a member id (exactly eight characters:
// three letters A-Z, five digits); then id receives that form. Full-width
// characters and blanks are taken as they are, so they make no id. On false
// id is unchanged.
[[nodiscard]] bool NormalizeMemberId(std::u16string_view text, std::u16string& id);
// The member id shape on cp932 text: three ASCII letters, then five digits;
// what follows is not examined.
bool IsMemberIdForm(std::string_view text);

}  // namespace taruvo

// The texts of sorting rules before they are compiled: splitting a pattern
// into tokens that keep their blanks, and the rewriting of addresses under
// the two equivalent domains of one outside service.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// Appends the tokens of text: runs of blanks, quoted strings (closing mark
// included; doubled marks belong to them), single parentheses of either
// width, and words. Joined in order they give text back unchanged.
void TokenizeSortPattern(std::u16string_view text, std::vector<std::u16string>& tokens);

// The two mail domains (each beginning with "@") under which an address
// counts as the same address. Their longest common leading part is the stem.
struct EquivalentServiceDomains {
  std::u16string first;
  std::u16string second;
};
// The setting's text: two domains, each beginning with "@", separated by
// blanks or a comma, that share more than the at sign. Any other text
// gives none (both empty).
EquivalentServiceDomains ParseEquivalentServiceDomains(std::u16string_view text);
// The domains in use; none (both empty) until the application sets them.
EquivalentServiceDomains CurrentEquivalentServiceDomains();
void SetEquivalentServiceDomains(EquivalentServiceDomains domains);

// Every token whose text ends with one of the domains (without case) is cut
// back to end with the stem and quoted, so that it finds the address under
// either domain; every other token stays exactly as it was.
std::u16string NormalizeAddressPattern(std::u16string_view pattern, const EquivalentServiceDomains& domains);
std::u16string NormalizeAddressPattern(std::u16string_view pattern);

}  // namespace taruvo

// The alias and handle lists as text.
#include "transfer/accounts/AccountTextLists.h"

#include <algorithm>

#include "foundation/text/MailAddressText.h"
#include "foundation/text/TextLines.h"
#include "foundation/text/TextTrim.h"

namespace taruvo {

// Converts the alias and handle lists to box text and back, and puts the account's own address
// into the alias list. Aliases are cleaned on the way back, so a round trip can shorten that list,
// while handles keep their lines as typed.
std::u16string ListBoxText(const std::vector<std::u16string>& list) { return JoinLines(list, u"\r\n"); }

std::vector<std::u16string> AliasesFromText(std::u16string_view text) {
  std::vector<std::u16string> lines;
  SplitLinesInto(lines, text);
  std::vector<std::u16string> aliases;
  for (const std::u16string& line : lines) {
    std::u16string trimmed = TrimText(line);
    // Tested after trimming, so a line of nothing but spaces is dropped too.
    if (!trimmed.empty()) aliases.push_back(std::move(trimmed));
  }
  return aliases;
}

std::vector<std::u16string> HandlesFromText(std::u16string_view text) {
  std::vector<std::u16string> lines;
  SplitLinesInto(lines, text);
  return lines;
}

void AddAddressToAliases(std::vector<std::u16string>& aliases, std::u16string_view addressBox) {
  const std::u16string address = TrimText(addressBox);
  if (address.empty()) return;
  // Compared as mail addresses rather than as raw text; an entry that matches keeps its place and
  // spelling.
  const bool listed = std::any_of(aliases.begin(), aliases.end(),
                                  [&](const std::u16string& alias) { return CompareMailAddresses(alias, address) == 0; });
  if (!listed) aliases.insert(aliases.begin(), address);
}

}  // namespace taruvo

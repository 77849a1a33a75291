// The one-per-line lists of the alias and handles dialogs: how a list fills
// the box and how the box's text becomes the list again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// Every entry followed by CR LF.
std::u16string ListBoxText(const std::vector<std::u16string>& list);
// The alias dialog: lines trimmed, blank ones dropped.
std::vector<std::u16string> AliasesFromText(std::u16string_view text);
// The handles dialog: lines exactly as typed, empty ones too (a final line
// end adds none).
std::vector<std::u16string> HandlesFromText(std::u16string_view text);
// Before the alias dialog opens: the address box's text, trimmed, goes to
// the front of the list unless it is empty or an entry is the same address.
void AddAddressToAliases(std::vector<std::u16string>& aliases, std::u16string_view addressBox);

}  // namespace taruvo

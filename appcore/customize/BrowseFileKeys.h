// The keys of BROWSE.DAT in file order, each with its value form and its
// field: the one list that both reading and writing walk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "appcore/customize/CTBrowserCustomizeData.h"

namespace taruvo {

enum class BrowseForm { Int, Hex, Real, Colour, Font, NumberList, NarrowList, StringList };

template <class T>
using BrowseMember = T CTBrowserCustomizeData::*;
using BrowseField =
    std::variant<BrowseMember<int32_t>, BrowseMember<uint32_t>, BrowseMember<double>, BrowseMember<CFontSpecifier>,
                 BrowseMember<std::vector<uint32_t>>, BrowseMember<std::vector<std::string>>,
                 BrowseMember<std::vector<std::u16string>>>;

struct BrowseKey {
  std::u16string_view key;
  BrowseForm form;
  BrowseField field;
};

std::span<const BrowseKey> BrowseFileKeys();

// The line of one key ("Key=value" and LF).
std::u16string FormatBrowseLine(const CTBrowserCustomizeData& data, const BrowseKey& key);
// Takes value (the text after "=") into the key's field.
void ReadBrowseValue(CTBrowserCustomizeData& data, const BrowseKey& key, std::u16string_view value);

// A leading hexadecimal number as the system's unsigned long reader takes
// it: blanks, a sign, an optional "0x", digits; a minus negates in 32 bits,
// a value too large saturates. Empty when no digit comes first; used tells
// how many characters were taken.
std::optional<uint32_t> ScanHexNumber(std::u16string_view text, size_t& used);

}  // namespace taruvo

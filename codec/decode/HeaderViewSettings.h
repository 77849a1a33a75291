// Which header lines the mail window shows above the mail text, and the text
// form in which the user edits the list of field names (one name a line).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codec/decode/CMailTextDecoder.h"

namespace taruvo {

// The two mail-window settings behind the header display; the caller loads
// and stores them with the rest of the mail-window customisation.
struct HeaderViewSettings {
  // 0 none, 1 all, 2 the listed fields; a stored value outside these is kept
  // as it is until the user picks one.
  HeaderDisplayMode mode = kHeaderListed;
  // cp932 field names without their colons.
  std::vector<std::string> fieldNames = {"From", "Reply-To", "To", "Cc", "Bcc"};

  bool operator==(const HeaderViewSettings&) const = default;
};

// The names converted to UTF-16, CR LF between two of them (none after the
// last); no names give an empty text.
std::u16string HeaderFieldNamesToText(const std::vector<std::string>& names);

// The names the user wrote: the text is taken as cp932, split at CR LF, CR or
// LF; each line loses its blanks on both sides, then one trailing colon, then
// blanks again; what is left, if anything, is a name. Order and repeats stay.
std::vector<std::string> ParseHeaderFieldNames(std::u16string_view text);

}  // namespace taruvo

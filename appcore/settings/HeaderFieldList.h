// The header-field lists of reply and forward quoting (IncludeMailHeaderField,
// FwdMailHeaderField) as the sending sheet edits them: one name a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// The names of an edit's text: lines split at CR LF, CR or LF; each trimmed
// of blanks (the ideographic space too), then of trailing colons with the
// blanks before them; empty lines dropped. The names pass through code
// page 932, as the settings file keeps them.
std::vector<std::u16string> ReadHeaderFieldList(std::u16string_view text);

// The edit's text of a list: each name followed by CR LF.
std::u16string HeaderFieldText(const std::vector<std::u16string>& names);

}  // namespace taruvo

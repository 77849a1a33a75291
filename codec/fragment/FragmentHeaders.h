// The header of a mail joined from message/partial pieces: the first
// piece's header merged with the header of the enclosed mail.
#pragma once

#include <string>
#include <vector>

#include "codec/header/HeaderFieldLines.h"

namespace taruvo {
class CMailHeaderInfo;
}

namespace taruvo {

// One field per element: each line that does not begin with a blank or tab
// starts a field, continuation lines are appended after CR LF. A
// continuation line at the very start forms a field of its own that begins
// with CR LF.
void JoinFoldedFields(std::vector<std::string>& fields, const HeaderLines& lines);

// Appends the lines of each field, cut at every CR LF (a lone CR stays in
// its line). No empty line is appended: an empty field, a field that begins
// or ends with CR LF give none.
void SplitFieldsIntoLines(HeaderLines& lines, const std::vector<std::string>& fields);

// The joined header: the outer fields without MIME-Version, Encrypted and
// Content-* and without any field whose name the enclosed header also has
// (Received excepted), then every enclosed field in order. Names compare
// without regard to case; an outer field without a readable name stays.
HeaderLines MergeFragmentHeaders(const HeaderLines& outer, const HeaderLines& enclosed);

// Fills what the fragment manager reads of a piece's (or a joined mail's)
// header: the first Content-Type field's type and message/partial
// parameters, and the addresses of every From field. The rest of the record
// stays as it is.
void ReadPieceFields(const HeaderLines& lines, CMailHeaderInfo& header);

}  // namespace taruvo

// Whether an index brought in from elsewhere (another installation's
// LOG/L0000012.IDX) describes the text log it came with, before the two are
// made a room's files: an index that does not is dropped, and the room's
// load rebuilds it from the text instead of showing the wrong articles.
#pragma once

#include <span>

#include "store/files/MAILADDATA.h"

namespace taruvo {

class CXXFile;

// True when the records' ids ascend and every article lies inside the open
// log (a mail store's, scrambled), after its head and after the article
// before it, behind a status line that names the record's id (and, when the
// line is sealed, its length). In a log whose head says some articles lack
// status lines, an article without one is judged by its place alone. The
// log must hold no article outside the listed ones whose status line lacks
// the removed flag (the store sets it when an article leaves the index):
// an index that lists only some of the articles is not the log's. Read
// errors of the log count as a mismatch.
[[nodiscard]] bool IndexMatchesText(std::span<const MAILADDATA> records, CXXFile& text);

}  // namespace taruvo

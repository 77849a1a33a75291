// What storing a received mail in a room means for its item on the list of
// mails left on the server: shared by the re-collation after an import and
// by the notes of the sort that moves mail out of the receiving room.
#pragma once

#include "store/services/ServerMailLookup.h"

namespace taruvo {

// The item is no longer new on the server and a seen time never set
// becomes now; for a whole mail its download reservation is done and it
// is marked as taken in whole. The caller's session holds the lists' lock.
void NoteServerItemStored(const ServerMailItemRef& item, bool wholeMail);

}  // namespace taruvo

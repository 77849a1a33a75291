// The clean-up of UPLOAD/ when the program ends: what no reservation refers
// to goes (trial copies always, drafts only when the user asked for it).
#pragma once

namespace taruvo {

class CToDoList;

// Sweeps the installed environment's UPLOAD/ against the list (the caller
// holds the to-do lock). Entries are looked at without following symbolic
// links; a link is removed as a link, never its target. Reports nothing: a
// file that cannot be deleted stays.
void SweepUploadFolder(const CToDoList& list, bool deleteDrafts);

}  // namespace taruvo

// What a move across mailboxes follows: the browse mode and AutoProceed of
// the installed mail-window settings, and the restart flag
// (ForceFirstArticle) that the mail-window customisation keeps in BROWSE.DAT:
// a clearing of the new marks sets it at once (so BROWSE.DAT keeps it even
// when the program ends before the next move), and a move that found an
// article clears it.
#pragma once

#include <cstdint>

#include "appcore/browse/CrossMailboxMoves.h"

namespace taruvo {

// The settings for the next move; takes the store's request to restart.
CrossMailboxSettings MoveSettingsNow();
// Clears the new marks (ClearNewMarks), posts the control center the change
// of the new marks, and sets the restart flag in the installed
// customisation at once; without one the request waits for the next move.
void ClearNewMarksAndRestartBrowsing(int64_t seconds);
// After the move: the customisation keeps the restart flag as it left it.
void KeepMoveSettings(const CrossMailboxSettings& settings);

}  // namespace taruvo

// What a move across mailboxes follows: the browse mode and AutoProceed of
// the installed mail-window settings, and the restart flag
// (ForceFirstArticle) that the mail-window customisation keeps in BROWSE.DAT:
// a clearing of the new marks since the last move sets it, and a move that
// found an article clears it.
#pragma once

#include "appcore/browse/CrossMailboxMoves.h"

namespace taruvo {

// The settings for the next move; takes the store's request to restart.
CrossMailboxSettings MoveSettingsNow();
// After the move: the customisation keeps the restart flag as it left it.
void KeepMoveSettings(const CrossMailboxSettings& settings);

}  // namespace taruvo

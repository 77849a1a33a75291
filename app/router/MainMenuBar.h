// Builds the main frame's menu bar from its table: one QMenu per menu, the
// router's action per command (so the toolbars, the keys and the menu share
// one action and one state), each menu refreshed when it opens.
#pragma once

class QMenuBar;

namespace taruvo {

class CommandRouter;

void BuildMainMenuBar(QMenuBar& bar, CommandRouter& router);

}  // namespace taruvo

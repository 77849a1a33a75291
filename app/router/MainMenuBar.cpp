// The menu bar from its table.
#include "app/router/MainMenuBar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <vector>

#include "app/router/CommandRouter.h"
#include "appcore/MainMenuLayout.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Turns the flat table into nested menus in one pass, with a stack whose top is the menu being
// filled. A menu entry pushes and an end entry pops, so menu, item, menu, item, end, end gives a
// menu holding an item and a submenu. Items, separators and ends met while no menu is open are
// ignored.
void BuildMainMenuBar(QMenuBar& bar, CommandRouter& router) {
  std::vector<QMenu*> open;  // the menu being filled and the ones around it
  for (const MainMenuEntry& entry : MainMenuEntries()) {
    switch (entry.kind) {
      case MainMenuEntry::Kind::menu: {
        QMenu* menu = open.empty() ? bar.addMenu(ToQString(entry.text)) : open.back()->addMenu(ToQString(entry.text));
        router.WatchMenu(menu);
        open.push_back(menu);
        break;
      }
      case MainMenuEntry::Kind::item: {
        if (open.empty()) break;
        // An id listed twice yields the same action, so the later text shows in both places.
        QAction* action = router.Action(entry.id);
        action->setText(ToQString(entry.text));
        open.back()->addAction(action);
        break;
      }
      case MainMenuEntry::Kind::separator:
        if (!open.empty()) open.back()->addSeparator();
        break;
      case MainMenuEntry::Kind::end:
        if (!open.empty()) open.pop_back();
        break;
    }
  }
}

}  // namespace taruvo

// Command popups over the router's actions.
#include "app/frames/CommandPopup.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <cstdint>

#include "app/frames/CMainFrame.h"
#include "app/router/CommandRouter.h"
#include "foundation/ui/ContextMenus.h"

namespace taruvo {

void RunCommandPopup(QWidget& owner, QPoint globalPoint, std::span<const int> commandIds) {
  auto* main = qobject_cast<CMainFrame*>(owner.window());
  if (main == nullptr) return;
  CommandRouter& router = main->Router();
  QMenu popup(&owner);
  popup.setObjectName(QStringLiteral("CommandPopup"));
  BuildCommandPopupMenu(popup, *main->menuBar(), commandIds);
  for (QAction* item : popup.actions()) {
    if (item->isSeparator()) continue;
    const auto id = item->data().value<std::uint32_t>();
    // The menu's own action takes the state first, so both show the same.
    QAction* command = router.Action(id);
    router.Refresh(id);
    item->setEnabled(command->isEnabled());
  }
  if (const QAction* chosen = popup.exec(globalPoint)) (void)router.Execute(chosen->data().value<std::uint32_t>());
}

}  // namespace taruvo

// The one owner of the program's actions: a QAction per numeric command id
// (the id in data() and as objectName), and the chain of targets asked, in
// order, whether they handle a command and whether it is enabled. Menus
// refresh their actions' states when they open; the idle pass refreshes all,
// and a key that is a disabled action's shortcut refreshes that action
// before the key is matched, so a shortcut typed before the idle pass after
// a change (a new selection) is not lost.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "app/router/CommandTarget.h"

class QAction;
class QMenu;

namespace taruvo {

class CommandRouter : public QObject {
  Q_OBJECT

 public:
  using Chain = std::function<std::vector<CommandTarget*>()>;

  explicit CommandRouter(QObject* parent = nullptr);

  // The action of a command, made on first use. Triggering it runs the
  // command through the chain.
  QAction* Action(std::uint32_t id);
  // Null when no action was made for the id.
  QAction* FindAction(std::uint32_t id) const;

  // The chain is asked afresh for every command (the focus and the active
  // child change); null entries are skipped.
  void SetChain(Chain chain) { m_chain = std::move(chain); }

  // The first target of the chain that handles the command, or null.
  CommandTarget* FindTarget(std::uint32_t id, CommandState* state = nullptr) const;
  // Runs the command through the first target that handles it; false when
  // none does or it is disabled there.
  bool Execute(std::uint32_t id);

  // Asks the chain for the state of the command and applies it to its action.
  void Refresh(std::uint32_t id);
  void RefreshAll();
  // Refreshes the menu's actions each time it is about to show.
  void WatchMenu(QMenu* menu);

 protected:
  // The key of every ShortcutOverride (sent before the key is matched
  // against the shortcuts) refreshes the disabled actions it is a shortcut
  // of.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Chain m_chain;
  std::map<std::uint32_t, QAction*> m_actions;
};

}  // namespace taruvo

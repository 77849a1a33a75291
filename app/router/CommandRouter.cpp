// Routing commands through the chain of targets.
#include "app/router/CommandRouter.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include "store/services/LongOperation.h"

namespace taruvo {

// Keeps one action per command id and decides what a command does by walking the chain of targets.
// A triggered action goes to Execute, which finds the handling target and runs it; Refresh makes
// the same walk but only copies the target's state onto the action. The filter installed on the
// application here sees keys before Qt matches them against shortcuts, because Qt passes over
// disabled actions.
CommandRouter::CommandRouter(QObject* parent) : QObject(parent) {
  if (QCoreApplication* application = QCoreApplication::instance()) application->installEventFilter(this);
}

QAction* CommandRouter::Action(std::uint32_t id) {
  if (QAction* existing = FindAction(id)) return existing;
  auto* action = new QAction(this);
  action->setData(QVariant::fromValue(id));
  action->setObjectName(QString::number(id));
  connect(action, &QAction::triggered, this, [this, id] { (void)Execute(id); });
  m_actions.emplace(id, action);
  return action;
}

QAction* CommandRouter::FindAction(std::uint32_t id) const {
  const auto it = m_actions.find(id);
  return it == m_actions.end() ? nullptr : it->second;
}

CommandTarget* CommandRouter::FindTarget(std::uint32_t id, CommandState* state) const {
  if (!m_chain) return nullptr;
  for (CommandTarget* target : m_chain()) {
    // A fresh state for each target, so nothing a declining target wrote reaches the next one or
    // the caller.
    CommandState local;
    if (target && target->UpdateCommand(id, local)) {
      if (state) *state = local;
      return target;
    }
  }
  return nullptr;
}

bool CommandRouter::Execute(std::uint32_t id) {
  // A long operation lets events run (its progress dialog's abort): a
  // shortcut or a queued command waits until it ends.
  if (LongOperationScope::Active()) return false;
  CommandState state;
  // The target is asked again instead of trusting the action, whose enabled flag may date from
  // before the last change.
  CommandTarget* target = FindTarget(id, &state);
  if (!target || !state.enabled) return false;
  target->RunCommand(id);
  return true;
}

void CommandRouter::Refresh(std::uint32_t id) {
  QAction* action = FindAction(id);
  if (!action) return;
  CommandState state;
  // A command nobody handles is disabled, as a menu item without a handler.
  const bool handled = FindTarget(id, &state) != nullptr;
  action->setEnabled(handled && state.enabled);
  action->setCheckable(state.checked.has_value());
  // Must follow setCheckable, as only checkable actions take a mark. It emits toggled, not
  // triggered, so showing the mark does not run the command.
  if (state.checked) action->setChecked(*state.checked);
  if (state.text) action->setText(*state.text);
}

void CommandRouter::RefreshAll() {
  for (const auto& [id, action] : m_actions) Refresh(id);
}

void CommandRouter::WatchMenu(QMenu* menu) {
  connect(menu, &QMenu::aboutToShow, this, [this, menu] {
    for (QAction* action : menu->actions()) {
      bool ok = false;
      const std::uint32_t id = action->data().toUInt(&ok);
      // Separators and submenu entries carry no id, and an action from elsewhere may hold a number
      // by chance; comparing with the map passes over both.
      if (ok && FindAction(id) == action) Refresh(id);
    }
  });
}

bool CommandRouter::eventFilter(QObject* watched, QEvent* event) {
  // In a long operation no command runs (Execute), so nothing is asked.
  if (event->type() != QEvent::ShortcutOverride || LongOperationScope::Active()) {
    return QObject::eventFilter(watched, event);
  }
  const auto* key = static_cast<const QKeyEvent*>(event);
  const QKeySequence pressed(key->keyCombination());
  for (const auto& [id, action] : m_actions) {
    if (action->isEnabled()) continue;
    for (const QKeySequence& shortcut : action->shortcuts()) {
      if (shortcut.matches(pressed) == QKeySequence::ExactMatch) {
        Refresh(id);
        // One refresh per action is enough; the outer loop goes on, since another disabled action
        // may share the key.
        break;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace taruvo

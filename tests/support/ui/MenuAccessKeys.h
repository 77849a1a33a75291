// The access keys of a menu and its submenus, for tests that refuse two
// items of one menu with one key: such a key only moves the highlight
// between them and chooses nothing.
#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QString>
#include <QStringList>
#include <map>

namespace taruvo::test {

// "key: first text / second text" for every key two items of one menu
// (this one or any below it) share; empty when each key chooses one item.
inline QStringList SharedAccessKeys(const QMenu& menu) {
  QStringList shared;
  std::map<int, QString> taken;
  for (QAction* action : menu.actions()) {
    if (action->isSeparator()) continue;
    const QKeySequence key = QKeySequence::mnemonic(action->text());
    if (!key.isEmpty()) {
      const auto [it, fresh] = taken.emplace(key[0].toCombined(), action->text());
      if (!fresh) shared << key.toString() + QStringLiteral(": ") + it->second + QStringLiteral(" / ") + action->text();
    }
    if (const QMenu* below = action->menu()) shared << SharedAccessKeys(*below);
  }
  return shared;
}

}  // namespace taruvo::test

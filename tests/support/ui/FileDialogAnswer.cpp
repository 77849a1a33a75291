/*
 * Drives an open QFileDialog from a test and reads back its file list. One function fills in the
 * folder and name and accepts, with a watcher set beforehand for a message box on top; the other
 * runs the event loop until the rows match. Both find the dialog's inner widgets by object name,
 * so the dialog must be Qt's own, not the platform's native one.
 */
#include "tests/support/ui/FileDialogAnswer.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QPointer>

#include "tests/support/ui/QtWait.h"

namespace taruvo::test {

void AnswerFileDialog(QWidget* modal, const QString& title, const std::filesystem::path& folder,
                      const QString& name) {
  auto* dialog = qobject_cast<QFileDialog*>(modal);
  auto* nameEdit = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
  if (nameEdit == nullptr || dialog->windowTitle() != title) {
    ADD_FAILURE() << "expected the file dialog \"" << title.toStdString() << "\", got \""
                  << modal->windowTitle().toStdString() << "\"";
    modal->close();
    return;
  }
  dialog->setDirectory(QString::fromStdString(folder.string()));
  nameEdit->setText(name);
  QPointer<QFileDialog> guarded(dialog);
  // Set before accept(), because a message box opened there blocks in its own event loop and only
  // the polling timer can then close it.
  WhenModalAppears([guarded](QWidget* over) {
    if (guarded.isNull() || over == guarded.data()) return;
    over->close();
    guarded->reject();
  });
  // QFileDialog's own accept() is protected; through the base class the virtual call still reaches
  // it.
  static_cast<QDialog*>(dialog)->accept();
}

bool WaitUntilListed(QFileDialog* dialog, const QStringList& names) {
  auto* view = dialog->findChild<QListView*>(QStringLiteral("listView"));
  if (view == nullptr) return false;
  QStringList expected = names;
  expected.sort();
  QStringList listed;
  const bool same = WaitUntil([&] {
    const QModelIndex root = view->rootIndex();
    listed.clear();
    for (int row = 0; row < view->model()->rowCount(root); ++row) {
      listed.append(view->model()->index(row, 0, root).data().toString());
    }
    listed.sort();
    return listed == expected;
  });
  if (!same) ADD_FAILURE() << "the file dialog lists \"" << listed.join(QLatin1Char('|')).toStdString() << "\"";
  return same;
}

}  // namespace taruvo::test

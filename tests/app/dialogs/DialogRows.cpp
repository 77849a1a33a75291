// Showing a dialog of the walk (see DialogRows.h).
#include "tests/app/dialogs/DialogRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include "tests/support/ui/QtWait.h"

namespace taruvo::test {

namespace {

// Lays the dialog out until its geometry no longer changes: the layout
// requests its labels posted, and those their own changes posted.
void Settle(QDialog& dialog) {
  ASSERT_TRUE(WaitUntil([&] {
    const QRect before = dialog.geometry();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return dialog.isVisible() && dialog.geometry() == before;
  }));
}

}  // namespace

void ShowAndLook(QDialog& dialog, const DialogLook& look) {
  dialog.show();
  Settle(dialog);
  look(dialog);
  dialog.hide();
}

void LookAtModal(const std::function<void()>& run, const DialogLook& look) {
  bool looked = false;
  WhenModalAppears([&](QWidget* modal) {
    auto* dialog = qobject_cast<QDialog*>(modal);
    if (dialog == nullptr) return;
    Settle(*dialog);
    look(*dialog);
    looked = true;
    dialog->reject();
  });
  run();
  EXPECT_TRUE(looked) << "no dialog was opened";
}

}  // namespace taruvo::test

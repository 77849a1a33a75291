/*
 * Checks that ButtonOrderStyle, wrapped around a style that puts Cancel first, moves OK to the
 * front of a dialog's button row. The order matters beyond looks: the first button gets the focus,
 * and Return presses the focused button. Each case installs a style, shows a new dialog and sends
 * it a Return key.
 */
#include "foundation/ui/ButtonOrderStyle.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QStyleFactory>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// What a GNOME desktop's theme answers: Cancel before OK.
class GnomeButtonOrder : public QProxyStyle {
 public:
  GnomeButtonOrder() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Only the layout hint is changed; the rest comes from Fusion, which keeps the test
    // independent of the desktop it runs on.
    if (hint == SH_DialogButtonLayout) return QDialogButtonBox::GnomeLayout;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

TEST(ButtonOrderStyle, OkComesFirstAndReturnAcceptsOnADesktopThatPutsCancelFirst) {
  struct Case {
    const char* name;
    bool ours;
    bool okFirst;
    int returnResult;
  };
  // The first row is the control: without the wrapper, Return lands on Cancel and rejects.
  const Case kCases[] = {{"the desktop's own order", false, false, QDialog::Rejected},
                         {"the program's order", true, true, QDialog::Accepted}};
  // Kept by name, not by pointer, because QApplication deletes the old style when a new one is
  // set.
  const QString previous = QApplication::style()->name();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QApplication::setStyle(c.ours ? static_cast<QStyle*>(new ButtonOrderStyle(new GnomeButtonOrder))
                                  : new GnomeButtonOrder);
    QDialog dialog;
    (new QVBoxLayout(&dialog))->addWidget(new DialogButtonRow(&dialog));
    dialog.show();
    dialog.activateWindow();
    // The key goes to the focus widget, so there must be one first.
    ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible() && dialog.focusWidget() != nullptr; }));
    // The row's buttons are found by object name, which is their id in decimal.
    auto* ok = dialog.findChild<QPushButton*>(QString::number(DialogButtonRow::kOkId));
    auto* cancel = dialog.findChild<QPushButton*>(QString::number(DialogButtonRow::kCancelId));
    EXPECT_EQ(ok->x() < cancel->x(), c.okFirst);
    EXPECT_EQ(dialog.focusWidget() == ok, c.okFirst);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // sendEvent delivers before it returns, so the result can be read straight after.
    QApplication::sendEvent(dialog.focusWidget(), &press);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.returnResult);
  }
  QApplication::setStyle(previous);
}

}  // namespace
}  // namespace taruvo

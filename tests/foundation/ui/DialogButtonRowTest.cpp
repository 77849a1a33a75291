/*
 * Checks the rows of buttons at the foot of dialogs, both the standard DialogButtonRow and rows
 * made from a list of buttons. Clicks and Return must reach the dialog's own accept and reject, so
 * a dialog can refuse to close. The tests add a row to a real dialog, show it, press something and
 * look at visibility, result and counters. The help button depends on whether the dialog's help
 * signal has a listener, so that test shows the dialog again after each change.
 */
#include "foundation/ui/DialogButtonRow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

constexpr int kHelpId = 57670;

// A dialog that refuses OK, as one that checks its input would.
class RefusingDialog : public QDialog {
 public:
  // Does not call QDialog::accept, so the dialog stays open and emits no accepted signal. The
  // count shows that the request arrived.
  void accept() override { ++refused; }
  int refused = 0;
};

// Returns null when the row has no such button, which the tests use to check that help is absent.
QPushButton* Find(QDialog& dialog, int id) { return dialog.findChild<QPushButton*>(QString::number(id)); }

// A failed ASSERT leaves only this helper, and the calling test goes on.
void ShowAndWait(QDialog& dialog) {
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
}

TEST(DialogButtonRow, OkAndCancelGoThroughTheDialog) {
  struct Case {
    const char* name;
    int button;
    int result;
  };
  const Case kCases[] = {{"OK", DialogButtonRow::kOkId, QDialog::Accepted},
                         {"Cancel", DialogButtonRow::kCancelId, QDialog::Rejected}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    (new QVBoxLayout(&dialog))->addWidget(new DialogButtonRow(&dialog));
    // Without a help id the row has no help button at all, as opposed to a disabled one.
    EXPECT_EQ(Find(dialog, kHelpId), nullptr);
    ASSERT_NE(Find(dialog, c.button), nullptr);
    EXPECT_TRUE(Find(dialog, DialogButtonRow::kOkId)->isDefault());
    ShowAndWait(dialog);
    Find(dialog, c.button)->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.result);
  }
  RefusingDialog refusing;
  (new QVBoxLayout(&refusing))->addWidget(new DialogButtonRow(&refusing));
  ShowAndWait(refusing);
  Find(refusing, DialogButtonRow::kOkId)->click();
  EXPECT_EQ(refusing.refused, 1) << "the dialog's own accept decides";
  EXPECT_TRUE(refusing.isVisible());
}

TEST(DialogButtonRow, HelpIsOfferedOnlyWhileSomethingListens) {
  QDialog dialog;
  // Any signal without arguments serves as the dialog's help signal here.
  (new QVBoxLayout(&dialog))->addWidget(new DialogButtonRow(&dialog, kHelpId, &QDialog::accepted));
  QPushButton* help = Find(dialog, kHelpId);
  ASSERT_NE(help, nullptr);
  ShowAndWait(dialog);
  EXPECT_FALSE(help->isEnabled()) << "nothing listens: the button would do nothing";
  // The button's state is checked only after a fresh show, so the dialog is hidden before the
  // listeners change.
  dialog.hide();

  int asked = 0;
  const QMetaObject::Connection listener = QObject::connect(&dialog, &QDialog::accepted, [&] { ++asked; });
  ShowAndWait(dialog);
  ASSERT_TRUE(help->isEnabled());
  // The click emits the signal given to the row but does not call accept, so the listener runs and
  // the dialog stays open.
  help->click();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(dialog.isVisible()) << "help leaves the dialog open";
  dialog.hide();

  QObject::disconnect(listener);
  ShowAndWait(dialog);
  EXPECT_FALSE(help->isEnabled());
}

// Return where the user types the dialog's text (a line, or the line of a
// combo box with a history) presses OK, as it does everywhere else, also
// when another button follows the field (the search dialog's "履歴全削除"
// beside its text: Return used to press that one).
TEST(DialogButtonRow, ReturnInATextFieldAcceptsTheDialog) {
  struct Case {
    const char* name;
    bool comboBox;
  };
  for (const Case& c : {Case{"line", false}, Case{"editable combo box", true}}) {
    SCOPED_TRACE(c.name);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    QWidget* field = nullptr;
    if (c.comboBox) {
      auto* combo = new QComboBox;
      combo->setEditable(true);
      layout->addWidget(combo);
      field = combo;
    } else {
      field = new QLineEdit;
      layout->addWidget(field);
    }
    // A push button in a dialog is auto-default in Qt, which makes it a candidate for Return. It
    // stands between the field and the row, so it comes before OK.
    auto* other = new QPushButton(QStringLiteral("履歴全削除"));
    layout->addWidget(other);
    int accepted = 0;
    int otherPressed = 0;
    QObject::connect(&dialog, &QDialog::accepted, [&] { ++accepted; });
    QObject::connect(other, &QPushButton::clicked, [&] { ++otherPressed; });
    layout->addWidget(new DialogButtonRow(&dialog));
    ShowAndWait(dialog);
    field->activateWindow();
    field->setFocus();
    // Waits for whichever widget takes the focus and sends the key there, so the same steps serve
    // the line and the combo box.
    ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() != nullptr; }));
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(QApplication::focusWidget(), &press);
    EXPECT_EQ(accepted, 1);
    EXPECT_EQ(otherPressed, 0);
    EXPECT_FALSE(dialog.isVisible());
  }
}

// A row of the dialog's own buttons: the first is the default that Return
// presses, an action button leaves the dialog open, and accept and reject
// go through the dialog.
TEST(DialogButtonRow, AMadeRowDefaultsToItsFirstButton) {
  // Refusing to accept keeps the dialog open after Return, so the other buttons can be tried in
  // the same showing.
  RefusingDialog dialog;
  auto* layout = new QVBoxLayout(&dialog);
  auto* field = new QLineEdit;
  layout->addWidget(field);
  layout->addWidget(new QPushButton(QStringLiteral("履歴全削除")));
  // Each button is given as label, object name and role. The name is what Button looks up, and the
  // role decides what a click does to the dialog.
  QDialogButtonBox* row =
      MakeButtonRow(&dialog, {{QStringLiteral("開く"), QStringLiteral("open"), QDialogButtonBox::AcceptRole},
                              {QStringLiteral("戻る"), QStringLiteral("back"), QDialogButtonBox::ActionRole},
                              {QStringLiteral("キャンセル"), QStringLiteral("cancel"), QDialogButtonBox::RejectRole}});
  layout->addWidget(row);
  ASSERT_NE(Button(row, QStringLiteral("back")), nullptr);
  // An unknown name gives null.
  EXPECT_EQ(Button(row, QStringLiteral("none")), nullptr);
  int back = 0;
  QObject::connect(Button(row, QStringLiteral("back")), &QPushButton::clicked, [&] { ++back; });
  ShowAndWait(dialog);
  EXPECT_TRUE(Button(row, QStringLiteral("open"))->isDefault());
  field->activateWindow();
  field->setFocus();
  ASSERT_TRUE(test::WaitUntil([&] { return QApplication::focusWidget() == field; }));
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(field, &press);
  EXPECT_EQ(dialog.refused, 1) << "Return pressed the first button, whose accept the dialog decides";
  Button(row, QStringLiteral("back"))->click();
  EXPECT_EQ(back, 1);
  EXPECT_TRUE(dialog.isVisible());
  // RefusingDialog overrides only accept, so reject closes the dialog as usual.
  Button(row, QStringLiteral("cancel"))->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
}  // namespace taruvo

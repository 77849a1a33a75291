// The composition dialogs offscreen: the run-kind dialog with and without
// cancel, the reasons, the order dialog against a list an access changes
// while it is open, and the details.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>

#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/todo/ToDoOrder.h"
#include "compose/ui/CMakingReservationDialog.h"
#include "ui/controlcenter/CTCCMarkIcon.h"
#include "compose/ui/CNoDoReasonDialog.h"
#include "compose/ui/CToDoOrderDialog.h"
#include "compose/ui/CToDoPropDialog.h"
#include "foundation/ui/CNoSelEdit.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

// sendEvent delivers the key before it returns, so a dialog that did react to Escape would already
// have done so by the next line of the test.
void PressEscape(QWidget* widget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

// Looks a child up by object name and type at once, so a child of another type under that name
// counts as missing. A miss records a failure but does not end the test: the null pointer comes
// back, and a caller that may get one has to check it before use.
template <typename T>
T* Named(QWidget& dialog, const QString& name) {
  T* found = dialog.findChild<T*>(name);
  EXPECT_NE(found, nullptr) << name.toStdString();
  return found;
}

TEST(ComposeDialogsTest, TheRunKindDialogStartsOnTheKindAndAnswersTheChoice) {
  CMakingReservationDialog dialog(2, true);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("予約"));
  EXPECT_TRUE(Named<QRadioButton>(dialog, QStringLiteral("1446"))->isChecked());
  EXPECT_EQ(Named<QRadioButton>(dialog, QStringLiteral("1455"))->text(), QStringLiteral("次のアクセスで実行(&G)"));
  // Each choice has the control center's mark icon beside it: mark 12000
  // in the choice's state, passing its clicks to the choice.
  for (int kind = 0; kind < 4; ++kind) {
    auto* icon = Named<CTCCMarkIcon>(dialog, QString::number(CMakingReservationDialog::kIconIds[kind]));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->Code(), 12000u);
    EXPECT_EQ(icon->State(), static_cast<uint32_t>(kind));
    EXPECT_EQ(icon->SiblingId(), CMakingReservationDialog::kRadioIds[kind]);
  }
  dialog.show();
  // A press on the mark of "held" presses the choice; with the release it
  // chooses it.
  auto* held = Named<QRadioButton>(dialog, QStringLiteral("1438"));
  // The events go to the mark and not to the radio button, so the choice can only change if the
  // mark passes them on.
  auto* mark = Named<QWidget>(dialog, QStringLiteral("1444"));
  const QPointF at(2, 2);
  // A press already counts its own button as held, hence LeftButton twice. The release below
  // reports NoButton as still held.
  QMouseEvent press(QEvent::MouseButtonPress, at, mark->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(mark, &press);
  // Polled with the event loop running, so the test holds whether the mark passes the press on at
  // once or through a queued event.
  EXPECT_TRUE(test::WaitUntil([&] { return held->isDown(); })) << "the press reaches the choice";
  QMouseEvent release(QEvent::MouseButtonRelease, at, mark->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(mark, &release);
  EXPECT_TRUE(test::WaitUntil([&] { return dialog.Choice() == 3; }));
  Named<QPushButton>(dialog, QStringLiteral("1"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ComposeDialogsTest, WithoutCancelOnlyOkEndsTheRunKindDialog) {
  CMakingReservationDialog dialog(0, false);
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
  EXPECT_FALSE(Named<QPushButton>(dialog, QStringLiteral("2"))->isEnabled());
  // Escape and close() are the two ways round the disabled cancel button. The dialog has to
  // withstand both and end only through button "1".
  PressEscape(&dialog);
  dialog.close();
  EXPECT_TRUE(dialog.isVisible());
  Named<QPushButton>(dialog, QStringLiteral("1"))->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.Choice(), 0);
}

TEST(ComposeDialogsTest, TheReasonDialogShowsTheTextsThatApply) {
  CSendMailToDoItem sent;
  sent.Stat = CToDoItem::kSent;
  CNoDoReasonDialog dialog(NoDoReasonFacts{&sent, true, false, false});
  const QString text = Named<QPlainTextEdit>(dialog, QStringLiteral("1674"))->toPlainText();
  EXPECT_TRUE(text.startsWith(QStringLiteral("この項目を実行するアカウント")));
  EXPECT_TRUE(text.contains(QStringLiteral("送信済みのメールです。")));
  EXPECT_EQ(Named<QPushButton>(dialog, QStringLiteral("2"))->text(), QStringLiteral("閉じる"));
}

// Three mails titled a, b and c, listed in that order. The container owns them, and the raw
// pointers in items stay usable only while they remain in its list. saves is built from env, so
// env has to be declared before it.
struct OrderDialogFixture {
  test::ComposeTestEnvironment env;
  CToDoListContainer container;
  ToDoListSaves saves{env.Data()};
  std::vector<CSendMailToDoItem*> items;
  OrderDialogFixture() {
    for (const char16_t* title : {u"a", u"b", u"c"}) {
      auto item = std::make_unique<CSendMailToDoItem>();
      item->Acnt = 1;
      item->Title = title;
      // The raw pointer is taken before the move, because item is empty once AddItem has the mail.
      items.push_back(item.get());
      // The handle lives for one turn of the loop, so it is gone before the next mail is added.
      CToDoListHandle handle(container);
      LockToDoList(handle).AddItem(std::move(item));
    }
  }
  // Joins the titles in list order, "abc" at the start, so one string comparison checks the whole
  // order. The handle is dropped on return.
  std::u16string Order() {
    CToDoListHandle handle(container);
    std::u16string titles;
    for (const auto& item : LockToDoList(handle).Items()) titles += item->GetTitle();
    return titles;
  }
};

TEST(ComposeDialogsTest, TheOrderDialogMovesTheSelectionAndAppliesAtOk) {
  OrderDialogFixture f;
  ToDoOrder order(f.container, f.items[0]);
  CToDoOrderDialog dialog(order, f.saves);
  dialog.show();
  auto* list = Named<QListWidget>(dialog, QString::fromLatin1(CToDoOrderDialog::kListName));
  auto* up = Named<QPushButton>(dialog, QString::fromLatin1(CToDoOrderDialog::kUpName));
  auto* down = Named<QPushButton>(dialog, QString::fromLatin1(CToDoOrderDialog::kDownName));
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentRow(), 0);
  EXPECT_FALSE(up->isEnabled());
  EXPECT_TRUE(down->isEnabled());
  // The first click turns abc into bac and the second into bca. The selection travels with a to
  // row 2, where only up is left.
  down->click();
  down->click();
  EXPECT_EQ(list->currentRow(), 2);
  EXPECT_EQ(list->item(2)->text(), QStringLiteral("a"));
  EXPECT_FALSE(down->isEnabled());
  EXPECT_TRUE(up->isEnabled());
  Named<QPushButton>(dialog, QStringLiteral("1"))->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(f.Order(), u"bca");
}

TEST(ComposeDialogsTest, AnItemAnAccessTookWhileTheOrderDialogWasOpenIsNotMoved) {
  OrderDialogFixture f;
  test::ScriptedPrompt prompt;
  ToDoOrder order(f.container, f.items[0]);
  CToDoOrderDialog dialog(order, f.saves);
  dialog.show();
  Named<QPushButton>(dialog, QString::fromLatin1(CToDoOrderDialog::kDownName))->click();
  {
    // The access thread marks what it takes under the lock.
    CToDoListHandle handle(f.container);
    (void)LockToDoList(handle);
    // The mark goes on b, the neighbour that a was moved past, and not on the selected mail. The
    // block ends before OK is clicked, so the dialog does its own work on the list without the
    // test still holding a handle.
    f.items[1]->Stat |= CToDoItem::kTaken;
  }
  Named<QPushButton>(dialog, QStringLiteral("1"))->click();
  // The whole change is dropped, not just the part about b: the dialog ends as rejected, the order
  // stays abc and a single message tells the user.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_EQ(f.Order(), u"abc");
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(kOrderChangedMessage), std::u16string::npos);
}

TEST(ComposeDialogsTest, TheDetailsDialogShowsItsThreeStrings) {
  // The third string is empty, and its field has to stay empty too, without a text put in its
  // place.
  CToDoPropDialog dialog(ToDoDetails{u"/data/UPLOAD/25030709050000.STX", u"In-Reply-To: <a@b>\r\n", u""});
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("予約項目詳細情報"));
  EXPECT_EQ(Named<CNoSelEdit>(dialog, QString::fromLatin1(CToDoPropDialog::kPathName))->text(),
            QStringLiteral("/data/UPLOAD/25030709050000.STX"));
  EXPECT_TRUE(Named<QPlainTextEdit>(dialog, QString::fromLatin1(CToDoPropDialog::kReferencesName))
                  ->toPlainText()
                  .startsWith(QStringLiteral("In-Reply-To: <a@b>")));
  EXPECT_TRUE(Named<CNoSelEdit>(dialog, QString::fromLatin1(CToDoPropDialog::kSentName))->text().isEmpty());
}

}  // namespace
}  // namespace taruvo

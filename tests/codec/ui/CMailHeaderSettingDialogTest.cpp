/*
 * Drives the mail header setting dialog through its real widgets and checks what it shows and what
 * it writes back to HeaderViewSettings. The helpers find controls by object name, a decimal id,
 * and send key events, so edits pass through the same handlers as a user's. Tests of the display
 * work on a dialog outside a modal loop; tests of OK and of leaving without OK go through
 * RunDialog, whose callback edits and then closes the dialog from inside exec. The settings are
 * compared after exec returns: OK stores the mode and the cleaned names, while the other ways out
 * leave both as they were.
 */
#include "codec/ui/CMailHeaderSettingDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/ui/QtPrinters.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo {
namespace {

using Names = std::vector<std::string>;

// findChild searches the whole tree below the dialog and gives null for an unknown name;
// ShowsItsTextsAndTheSettings asserts that the controls are found.
QComboBox* Modes(QWidget* dialog) { return dialog->findChild<QComboBox*>(QStringLiteral("1202")); }
QPlainTextEdit* NameEdit(QWidget* dialog) { return dialog->findChild<QPlainTextEdit*>(QStringLiteral("1204")); }
QLabel* Note(QWidget* dialog) { return dialog->findChild<QLabel*>(QStringLiteral("1205")); }
QPushButton* Button(QWidget* dialog, int id) { return dialog->findChild<QPushButton*>(QString::number(id)); }

// sendEvent delivers at once and does not take the event over, so the events can live on the stack
// and the widget has already reacted when this returns. The widget needs no focus.
void PressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &release);
}

// Types the text as key presses; a line feed is the Enter key.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    if (c == u'\n') {
      PressKey(widget, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    } else {
      // The edit inserts the text the event carries, so characters without a key of their own,
      // such as 件, go in the same way.
      PressKey(widget, Qt::Key_unknown, Qt::NoModifier, QString(c));
    }
  }
}

// Replaces the whole text of the name edit as the user would.
void Retype(QWidget* dialog, const QString& text) {
  QPlainTextEdit* edit = NameEdit(dialog);
  // Type inserts at the cursor, so the old text is selected and deleted first. With an empty text
  // the edit is simply left empty.
  PressKey(edit, Qt::Key_A, Qt::ControlModifier);
  PressKey(edit, Qt::Key_Delete);
  Type(edit, text);
}

// The name list and its note: shown and usable together, or neither.
void ExpectNameListShown(QWidget* dialog, bool shown) {
  for (QWidget* widget : {static_cast<QWidget*>(NameEdit(dialog)), static_cast<QWidget*>(Note(dialog))}) {
    SCOPED_TRACE(widget->objectName().toStdString());
    // isVisible is true only if the parents are visible too, so the dialog must be shown before
    // this is called.
    EXPECT_EQ(widget->isVisible(), shown);
    EXPECT_EQ(widget->isEnabled(), shown);
  }
}

// Runs the dialog modally over settings; act drives it once it is up.
int RunDialog(HeaderViewSettings& settings, const std::function<void(QWidget*)>& act) {
  CMailHeaderSettingDialog dialog(settings);
  bool sawDialog = false;
  // Registered before exec, because exec does not return until the dialog closes. The callback
  // runs inside that loop, so act must end by closing the dialog.
  test::WhenModalAppears([&](QWidget* modal) {
    sawDialog = modal == &dialog;
    act(modal);
  });
  const int result = dialog.exec();
  EXPECT_TRUE(sawDialog);
  return result;
}

TEST(CMailHeaderSettingDialog, ShowsItsTextsAndTheSettings) {
  // Names are stored as cp932 bytes; the second one is 件名, which the edit must show decoded.
  HeaderViewSettings settings{kHeaderListed, {"From", "\x8C\x8F\x96\xBC", "Date"}};
  CMailHeaderSettingDialog dialog(settings);
  EXPECT_EQ(dialog.objectName(), QStringLiteral("155"));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("メールヘッダ表示設定"));

  QStringList labels;
  for (const QLabel* label : dialog.findChildren<QLabel*>()) labels << label->text();
  EXPECT_TRUE(labels.contains(QStringLiteral("メールウィンドウ下段にメールヘッダを")));
  ASSERT_NE(Note(&dialog), nullptr);
  EXPECT_EQ(Note(&dialog)->text(),
            QStringLiteral("表示したいメールヘッダのフィールド名を1行にひとつずつ記入してください。コロンは不要です。"));

  QComboBox* modes = Modes(&dialog);
  ASSERT_NE(modes, nullptr);
  ASSERT_EQ(modes->count(), 3);
  EXPECT_EQ(modes->itemText(0), QStringLiteral("表示しない"));
  EXPECT_EQ(modes->itemText(1), QStringLiteral("すべて表示する"));
  EXPECT_EQ(modes->itemText(2), QStringLiteral("指定したものだけ表示する"));
  EXPECT_FALSE(modes->isEditable());
  EXPECT_EQ(modes->currentIndex(), 2);

  ASSERT_NE(NameEdit(&dialog), nullptr);
  EXPECT_EQ(NameEdit(&dialog)->toPlainText().split(u'\n'),
            QStringList({QStringLiteral("From"), QStringLiteral("件名"), QStringLiteral("Date")}));

  const struct {
    int id;
    QString text;
  } kButtons[] = {{1, QStringLiteral("OK")}, {2, QStringLiteral("キャンセル")}, {57670, QStringLiteral("ヘルプ")}};
  for (const auto& b : kButtons) {
    SCOPED_TRACE(b.id);
    ASSERT_NE(Button(&dialog, b.id), nullptr);
    EXPECT_EQ(Button(&dialog, b.id)->text(), b.text);
  }
  EXPECT_TRUE(Button(&dialog, 1)->isDefault());
}

TEST(CMailHeaderSettingDialog, TheNameListIsShownOnlyForListedFields) {
  struct Case {
    const char* name;
    int32_t mode;
    int selection;
    bool shown;
  };
  // The mode is a plain integer here so that values outside the enumeration can be tried. For 7
  // and -1 no row is selected, and the name list stays hidden as it does for none and all.
  const Case kCases[] = {
      {"none", kHeaderNone, 0, false},
      {"all", kHeaderAll, 1, false},
      {"listed", kHeaderListed, 2, true},
      {"a stored value outside the three", 7, -1, false},
      {"a negative stored value", -1, -1, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeaderViewSettings settings{static_cast<HeaderDisplayMode>(c.mode), {"From"}};
    CMailHeaderSettingDialog dialog(settings);
    dialog.show();
    ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
    EXPECT_EQ(Modes(&dialog)->currentIndex(), c.selection);
    ExpectNameListShown(&dialog, c.shown);
  }
}

TEST(CMailHeaderSettingDialog, ChangingTheChoiceShowsAndHidesTheNameList) {
  HeaderViewSettings settings{kHeaderNone, {"From"}};
  CMailHeaderSettingDialog dialog(settings);
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
  QComboBox* modes = Modes(&dialog);
  struct Step {
    int key;
    int selection;
    bool shown;
  };
  // The steps run on one dialog, each from the row the last one left: 0, then 1, 2, 1, 2 and 0
  // again. The name list must follow every move, showing on row 2 alone.
  const Step kSteps[] = {
      {Qt::Key_Down, 1, false}, {Qt::Key_Down, 2, true}, {Qt::Key_Up, 1, false},
      {Qt::Key_End, 2, true},   {Qt::Key_Home, 0, false},
  };
  for (const Step& s : kSteps) {
    SCOPED_TRACE(s.selection);
    PressKey(modes, s.key);
    EXPECT_EQ(modes->currentIndex(), s.selection);
    ExpectNameListShown(&dialog, s.shown);
  }
}

TEST(CMailHeaderSettingDialog, OkStoresTheChoiceAndTheParsedNames) {
  struct Case {
    const char* name;
    HeaderViewSettings before;
    std::function<void(QWidget*)> edit;  // before OK
    HeaderViewSettings after;
  };
  // Blanks around a name go, then one trailing ASCII colon: " From: " becomes From, while "To::"
  // loses only one colon and becomes "To:". The full-width colon, 81 46 in cp932, is an ordinary
  // character and stays. Names are rewritten from the edit whatever the mode is, but the mode is
  // stored only when a row is selected, so 7 survives until the user picks one.
  const Case kCases[] = {
      {"colon, blanks and an empty line are cleaned",
       {kHeaderListed, {"From"}},
       [](QWidget* d) { Retype(d, QStringLiteral("Subject:\n  From  \n\n")); },
       {kHeaderListed, {"Subject", "From"}}},
      {"an empty list stays empty", {kHeaderListed, {"From"}}, [](QWidget* d) { Retype(d, QString()); },
       {kHeaderListed, {}}},
      {"Japanese names are stored as cp932",
       {kHeaderListed, {}},
       [](QWidget* d) { Type(NameEdit(d), QStringLiteral("件名：\nX-Mailer:")); },
       {kHeaderListed, {"\x8C\x8F\x96\xBC\x81\x46", "X-Mailer"}}},
      {"choosing all still rewrites the names from the edit",
       {kHeaderListed, {" From: ", "To::"}},
       [](QWidget* d) { PressKey(Modes(d), Qt::Key_Up); },
       {kHeaderAll, {"From", "To:"}}},
      {"what was typed while shown is kept after hiding",
       {kHeaderListed, {"From"}},
       [](QWidget* d) {
         // The typing comes before the mode change: Home selects row 0, which disables the edit,
         // and a disabled widget ignores key presses.
         Retype(d, QStringLiteral("Date\nX-Mailer"));
         PressKey(Modes(d), Qt::Key_Home);
       },
       {kHeaderNone, {"Date", "X-Mailer"}}},
      {"no choice keeps the stored mode", {static_cast<HeaderDisplayMode>(7), {"Cc:"}}, [](QWidget*) {},
       {static_cast<HeaderDisplayMode>(7), {"Cc"}}},
      {"picking a choice replaces a stored value outside the three",
       {static_cast<HeaderDisplayMode>(7), {"Cc"}},
       [](QWidget* d) { PressKey(Modes(d), Qt::Key_End); },
       {kHeaderListed, {"Cc"}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    HeaderViewSettings settings = c.before;
    const int result = RunDialog(settings, [&](QWidget* d) {
      c.edit(d);
      Button(d, CMailHeaderSettingDialog::kOkId)->click();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(settings.mode, c.after.mode);
    EXPECT_EQ(settings.fieldNames, c.after.fieldNames);
  }
}

TEST(CMailHeaderSettingDialog, CancelLeavesTheSettingsUnchanged) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> leave;
  };
  const Case kCases[] = {
      {"cancel button", [](QWidget* d) { Button(d, CMailHeaderSettingDialog::kCancelId)->click(); }},
      {"escape", [](QWidget* d) { PressKey(d, Qt::Key_Escape); }},
      {"close box", [](QWidget* d) { d->close(); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // "From:" keeps its colon on purpose of the check: if leaving without OK ran the same cleaning
    // as OK, it would come back as "From" and the comparison would fail.
    const HeaderViewSettings before{kHeaderListed, {"From:", "To"}};
    HeaderViewSettings settings = before;
    const int result = RunDialog(settings, [&](QWidget* d) {
      // Both the names and the mode are changed before leaving, so a write of either one would
      // show.
      Retype(d, QStringLiteral("Subject\nDate"));
      PressKey(Modes(d), Qt::Key_Home);
      c.leave(d);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(settings, before);
  }
}

TEST(CMailHeaderSettingDialog, HelpAsksForHelpAndKeepsTheDialogOpen) {
  HeaderViewSettings settings;
  CMailHeaderSettingDialog dialog(settings);
  int asked = 0;
  QObject::connect(&dialog, &CMailHeaderSettingDialog::helpRequested, [&] { ++asked; });
  dialog.show();
  ASSERT_TRUE(test::WaitUntil([&] { return dialog.isVisible(); }));
  Button(&dialog, CMailHeaderSettingDialog::kHelpId)->click();
  EXPECT_EQ(asked, 1);
  // Help must neither accept nor reject: the dialog is still up after the signal.
  EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
}  // namespace taruvo

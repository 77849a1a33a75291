// The keys page offscreen: characters ignore Shift, the wheel takes no Alt,
// a named key's binding is made by its first command and goes with its
// last, the bound keys' order, and the per-pane switch.
#include "options/mailwindow/CTBCKeyDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "appcore/datafiles/OneKeyCommandNames.h"
#include "tests/support/ui/QtChildren.h"

namespace taruvo::test {
namespace {

// Operates the key customisation page through its lists and buttons and checks the bindings that
// result. Every test starts from a KeyPage filled with the default bindings, picks a key and
// perhaps a command with the two helpers, and then clicks. Results are read from the visible
// labels and lists and from the page's own binding list, so the display and the data are held to
// the same state. The modifier boxes keep their state from one chosen key to the next unless the
// new key rules them out.
void ChooseKey(const QWidget& page, const QString& text) {
  auto* keys = ChildNamed<QListWidget>(page, "KeyList");
  // The exact match keeps "N" from finding longer names that contain it. front() needs a match, so
  // the text must be a key the list really shows.
  keys->setCurrentItem(keys->findItems(text, Qt::MatchExactly).front());
}

// The rows of the command list are taken to follow the order of OneKeyCommands(), so the index of
// the code is the row. An unknown code leaves the selection as it was.
void ChooseCommand(const QWidget& page, uint32_t code) {
  const auto commands = OneKeyCommands();
  for (size_t i = 0; i < commands.size(); ++i) {
    if (commands[i].code == code) ChildNamed<QListWidget>(page, "CommandList")->setCurrentRow(static_cast<int>(i));
  }
}

// The defaults are copied in before EnsureInitialised, so that the page has its bindings when it
// sets up its controls.
struct KeyPage {
  CTBCKeyDialog page;
  KeyPage() {
    page.List().Copy(*CTBKCustomizeList::MakeDefault());
    page.EnsureInitialised();
    page.show();
  }
};

// A list that takes the focus puts its cursor on its first line without
// selecting it: no key is chosen (nor a command to assign) until a line is.
TEST(CTBCKeyDialog, NoKeyIsChosenUntilALineIsSelected) {
  KeyPage k;
  for (const char* list : {"KeyList", "CommandList"}) {
    QFocusEvent focus(QEvent::FocusIn, Qt::TabFocusReason);
    // The event is sent straight to the list, so the outcome does not depend on which window is
    // active offscreen.
    QApplication::sendEvent(ChildNamed<QListWidget>(k.page, list), &focus);
    ASSERT_EQ(ChildNamed<QListWidget>(k.page, list)->currentRow(), 0) << list;
  }
  EXPECT_EQ(k.page.Binding(), nullptr);
  EXPECT_TRUE(ChildNamed<QLabel>(k.page, "KeyName")->text().isEmpty());
  EXPECT_FALSE(ChildNamed<QPushButton>(k.page, "Assign")->isEnabled());
  ChooseKey(k.page, QStringLiteral("N"));
  EXPECT_EQ(ChildNamed<QLabel>(k.page, "KeyName")->text(), QStringLiteral("N"));
  EXPECT_FALSE(ChildNamed<QPushButton>(k.page, "Assign")->isEnabled()) << "the command list's cursor line is not chosen";
}

TEST(CTBCKeyDialog, ShiftWithACharacterIsTheCharactersBindingAndTheWheelTakesNoAlt) {
  KeyPage k;
  QCheckBox* shift = ChildNamed<QCheckBox>(k.page, "Shift");
  // F1 is a named key and accepts Shift, which gives the character chosen next a ticked box to
  // clear.
  ChooseKey(k.page, QStringLiteral("F1"));
  shift->click();
  ASSERT_TRUE(shift->isChecked());
  ChooseKey(k.page, QStringLiteral("N"));
  EXPECT_FALSE(shift->isChecked());
  EXPECT_FALSE(shift->isEnabled());
  ASSERT_NE(k.page.Binding(), nullptr);
  EXPECT_EQ(k.page.Binding()->m_character, 'N');
  EXPECT_EQ(ChildNamed<QListWidget>(k.page, "SequenceList")->item(0)->text(), QStringLiteral("[表示]次のアーティクル"));
  EXPECT_EQ(ChildNamed<QLabel>(k.page, "KeyName")->text(), QStringLiteral("N"));

  QCheckBox* alt = ChildNamed<QCheckBox>(k.page, "Alt");
  alt->click();
  ChildNamed<QCheckBox>(k.page, "Ctrl")->click();
  ChooseKey(k.page, QStringLiteral("ホイール↑"));
  EXPECT_FALSE(alt->isChecked());
  EXPECT_FALSE(alt->isEnabled());
  EXPECT_TRUE(shift->isEnabled());
  // Ctrl was ticked while "N" was chosen and survives the change to the wheel; Alt alone is
  // cleared.
  EXPECT_TRUE(ChildNamed<QCheckBox>(k.page, "Ctrl")->isChecked());
  EXPECT_EQ(ChildNamed<QLabel>(k.page, "KeyName")->text(), QStringLiteral("Ctrl+ホイール↑"));
}

TEST(CTBCKeyDialog, F7IsBoundByItsFirstCommandAfterTheCharactersAndUnboundByItsLast) {
  KeyPage k;
  auto* bound = ChildNamed<QListWidget>(k.page, "BoundList");
  const int before = bound->count();
  ChooseKey(k.page, QStringLiteral("F7"));
  EXPECT_EQ(k.page.Binding(), nullptr);
  ChooseCommand(k.page, 30100);
  ChildNamed<QPushButton>(k.page, "Assign")->click();
  // 118 is the key code of F7, and the 0 goes with no modifier box being ticked. The last test
  // uses 113 for F2, five keys lower.
  ASSERT_NE(k.page.List().FindKeyBinding(0, 118), nullptr);
  EXPECT_EQ(k.page.List().FindKeyBinding(0, 118)->m_common, (std::vector<uint32_t>{30100}));
  ASSERT_EQ(bound->count(), before + 1);
  EXPECT_EQ(bound->item(before)->text(), QStringLiteral("F7")) << "after every character";
  EXPECT_EQ(bound->currentRow(), before);
  EXPECT_EQ(bound->item(0)->text(), QStringLiteral("(スペース)"));

  ChooseCommand(k.page, 20100);
  ChildNamed<QPushButton>(k.page, "Assign")->click();
  // A new command is added at the end and stays selected, so Up moves 20100 ahead of 30100.
  ChildNamed<QPushButton>(k.page, "Up")->click();
  EXPECT_EQ(k.page.List().FindKeyBinding(0, 118)->m_common, (std::vector<uint32_t>{20100, 30100}));
  ChildNamed<QPushButton>(k.page, "RemoveAll")->click();
  EXPECT_EQ(k.page.List().FindKeyBinding(0, 118), nullptr);
  EXPECT_EQ(bound->count(), before);
}

TEST(CTBCKeyDialog, ClearingPerPaneKeepsTheCheckedPanesSequence) {
  KeyPage k;
  ChooseKey(k.page, QStringLiteral("F2"));
  // The switch is set before F2 gets a command here, so the first assignment already goes to a
  // single pane, the title one; Pane1 then leads to the text pane.
  ChildNamed<QCheckBox>(k.page, "PerPane")->click();
  ChooseCommand(k.page, 30100);
  ChildNamed<QPushButton>(k.page, "Assign")->click();
  ChildNamed<QRadioButton>(k.page, "Pane1")->click();
  ChooseCommand(k.page, 20100);
  ChildNamed<QPushButton>(k.page, "Assign")->click();
  const CTBKCustomizeData* binding = k.page.List().FindKeyBinding(0, 113);
  ASSERT_NE(binding, nullptr);
  EXPECT_TRUE(binding->PerPane());
  EXPECT_EQ(binding->m_title, (std::vector<uint32_t>{30100}));
  EXPECT_EQ(binding->m_text, (std::vector<uint32_t>{20100}));
  // Pane1 is checked at this moment, so its 20100 becomes the common sequence and the title pane's
  // 30100 is dropped. The binding is changed in place, which is why the pointer found above still
  // serves.
  ChildNamed<QCheckBox>(k.page, "PerPane")->click();
  EXPECT_FALSE(binding->PerPane());
  EXPECT_EQ(binding->m_common, (std::vector<uint32_t>{20100}));
  EXPECT_TRUE(binding->m_title.empty() && binding->m_text.empty() && binding->m_icon.empty());
}

}  // namespace
}  // namespace taruvo::test

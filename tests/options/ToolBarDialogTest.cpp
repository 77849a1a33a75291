// The toolbar dialog offscreen: 128 entries refuse an insertion until one
// goes, removing a gap or a bar break adds nothing to the available list, a
// bar break at the second place comes back there, the placement dialog's
// choices reach the layout only through OK, and Cancel changes nothing.
#include "options/toolbar/CToolBarDialog.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtChildren.h"
#include "tests/support/ui/QtWait.h"

namespace taruvo::test {
namespace {

void ClickToolBarControl(const QWidget& dialog, const char* name) { ChildNamed<QPushButton>(dialog, name)->click(); }

TEST(ToolBarDialog, HundredTwentyEightEntriesRefuseAnInsertionUntilOneGoes) {
  CToolBarCustomizeData layout;
  layout.SetEntries(std::vector<int>(128, CToolBarCustomizeData::kSeparator));
  CToolBarDialog dialog(layout);
  auto* shown = ChildNamed<QListWidget>(dialog, "ShownList");
  ASSERT_EQ(shown->count(), 129) << "the entries and the end line";
  EXPECT_EQ(shown->item(128)->text(), QStringLiteral("－リストの終わり－"));
  ScriptedPrompt prompt;
  ChildNamed<QListWidget>(dialog, "AvailableList")->setCurrentRow(0);
  for (const char* button : {"Insert", "InsertGap", "InsertBreak"}) {
    SCOPED_TRACE(button);
    ClickToolBarControl(dialog, button);
    EXPECT_EQ(dialog.List().Shown().size(), 128u);
  }
  ASSERT_EQ(prompt.History().size(), 3u);
  EXPECT_EQ(prompt.History()[0].text, kTooManyButtonsMessage);
  shown->setCurrentRow(5);
  ClickToolBarControl(dialog, "Remove");
  ClickToolBarControl(dialog, "InsertBreak");
  EXPECT_EQ(dialog.List().Shown()[5], CToolBarCustomizeData::kBreakId);
  EXPECT_EQ(prompt.History().size(), 3u);
}

TEST(ToolBarDialog, RemovingAGapOrABreakAddsNothingAndAButtonComesBackSelected) {
  CToolBarCustomizeData layout;
  layout.SetEntries({0, CToolBarCustomizeData::kSeparator, 3, CToolBarCustomizeData::kBreak, 4});
  CToolBarDialog dialog(layout);
  auto* shown = ChildNamed<QListWidget>(dialog, "ShownList");
  auto* available = ChildNamed<QListWidget>(dialog, "AvailableList");
  const int before = available->count();
  EXPECT_EQ(before, CToolBarCustomizeData::kCatalogueCount - 3);
  for (int row : {3, 1}) {
    shown->setCurrentRow(row);
    ClickToolBarControl(dialog, "Remove");
    EXPECT_EQ(available->count(), before);
    EXPECT_EQ(shown->currentRow(), row) << "the selection stays at its place";
  }
  shown->setCurrentRow(1);
  ClickToolBarControl(dialog, "Remove");
  EXPECT_EQ(available->count(), before + 1);
  EXPECT_EQ(available->currentItem()->text(),
            QString::fromStdU16String(std::u16string(CToolBarCustomizeData::GetButtonText(3))));
}

TEST(ToolBarDialog, ABreakAtTheSecondPlaceRoundTripsAndPlacementsWaitForOk) {
  CToolBarCustomizeData layout;
  layout.SetEntries({0, CToolBarCustomizeData::kBreak, 5});
  layout.barPositions = {0, 0, 0, 0, 0};
  for (bool confirm : {false, true}) {
    SCOPED_TRACE(confirm ? "OK" : "Cancel");
    CToolBarDialog dialog(layout);
    auto* shown = ChildNamed<QListWidget>(dialog, "ShownList");
    EXPECT_EQ(shown->item(1)->text(), QStringLiteral("＝＝＝バーの区切り＝＝＝"));
    shown->setCurrentRow(1);
    EXPECT_EQ(ChildNamed<QLabel>(dialog, "Description")->text(), QStringLiteral("ここから下を別のツールバーにする"));
    shown->setCurrentRow(2);
    ClickToolBarControl(dialog, "Up");
    ClickToolBarControl(dialog, "Down");
    WhenDialogNamed(QStringLiteral("438"), [](QWidget* align) {
      EXPECT_TRUE(ChildNamed<QRadioButton>(*align, "Bar1Side0")->isChecked());
      ChildNamed<QRadioButton>(*align, "Bar1Side2")->click();
      ClickToolBarControl(*align, "1");
    });
    ClickToolBarControl(dialog, "Align");
    ChildNamed<QRadioButton>(dialog, "Size1")->click();
    // (The placement dialog's own OK and Cancel are children of this dialog.)
    if (confirm) {
      dialog.accept();
    } else {
      dialog.reject();
    }
    if (confirm) {
      EXPECT_EQ(layout.Entries(), (std::vector<int>{0, CToolBarCustomizeData::kBreak, 5}));
      EXPECT_EQ(layout.barPositions[1], 2);
      EXPECT_EQ(layout.ButtonSize(), 1);
    } else {
      EXPECT_EQ(layout.barPositions[1], 0);
      EXPECT_EQ(layout.ButtonSize(), 0);
    }
  }
}

// The description line follows the list that gets the focus, and "ヘルプ"
// is offered as every dialog's is: greyed while nothing listens.
TEST(ToolBarDialog, TheDescriptionFollowsTheFocusedListAndHelpIsOffered) {
  CToolBarCustomizeData layout;
  layout.SetEntries({0, CToolBarCustomizeData::kBreak});
  CToolBarDialog dialog(layout);
  dialog.show();
  auto* shown = ChildNamed<QListWidget>(dialog, "ShownList");
  auto* available = ChildNamed<QListWidget>(dialog, "AvailableList");
  auto* description = ChildNamed<QLabel>(dialog, "Description");
  shown->setCurrentRow(1);
  available->setCurrentRow(0);
  const QString availableText = description->text();
  shown->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return shown->hasFocus(); }));
  EXPECT_EQ(description->text(), QStringLiteral("ここから下を別のツールバーにする"));
  available->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return available->hasFocus(); }));
  EXPECT_EQ(description->text(), availableText);

  auto* help = dialog.findChild<QPushButton*>(QString::number(CToolBarDialog::kHelpId));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->text(), QStringLiteral("ヘルプ"));
  EXPECT_FALSE(help->isEnabled()) << "nothing listens: greyed";
}

TEST(ToolBarDialog, TheMoveButtonsFollowTheSelection) {
  CToolBarCustomizeData layout;
  layout.SetEntries({0, 1, 2});
  CToolBarDialog dialog(layout);
  auto* shown = ChildNamed<QListWidget>(dialog, "ShownList");
  struct Case {
    int row;
    bool up, down, remove;
  };
  for (const Case c : {Case{0, false, true, true}, Case{1, true, true, true}, Case{2, true, false, true},
                       Case{3, false, false, false}}) {
    SCOPED_TRACE(c.row);
    shown->setCurrentRow(c.row);
    EXPECT_EQ(ChildNamed<QPushButton>(dialog, "Up")->isEnabled(), c.up);
    EXPECT_EQ(ChildNamed<QPushButton>(dialog, "Down")->isEnabled(), c.down);
    EXPECT_EQ(ChildNamed<QPushButton>(dialog, "Remove")->isEnabled(), c.remove);
  }
  // At the end line an insertion appends.
  ChildNamed<QListWidget>(dialog, "AvailableList")->setCurrentRow(0);
  ClickToolBarControl(dialog, "Insert");
  EXPECT_EQ(dialog.List().Shown().size(), 4u);
  EXPECT_EQ(shown->currentRow(), 4) << "the end line stays selected";
}

}  // namespace
}  // namespace taruvo::test

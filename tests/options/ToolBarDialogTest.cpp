// The toolbar dialog offscreen: 128 entries refuse an insertion until one
// goes, removing a gap or a bar break adds nothing to the available list, a
// bar break at the second place comes back there, the placement dialog's
// choices reach the layout only through OK, and Cancel changes nothing; the
// lists draw each button as it stands on a bar, its name beside it.
#include "options/toolbar/CToolBarDialog.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include "options/toolbar/CBitmapButtonListBox.h"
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

// Every image of the test catalogue: one colour no face or text uses.
QIcon MagentaIcon(int) {
  QIcon icon;
  for (int size : {0, 1}) {
    const auto sizes = CToolBarCustomizeData::GetSizes(size);
    QPixmap image(sizes.imageWidth, sizes.imageHeight);
    image.fill(QColor(255, 0, 255));
    icon.addPixmap(image);
  }
  return icon;
}

// A button line: the button a quarter button in, black outline, white
// along the top and left, grey along the bottom and right, light grey face,
// the image in its middle; the name from one and a half buttons on; the
// line as high as the larger of the text with borders and half the text
// with a button, also after "大".
TEST(ToolBarDialog, ButtonLinesShowTheButtonFaceWithItsImageAndTheNameBeside) {
  CToolBarCustomizeData layout;
  layout.SetEntries({0, CToolBarCustomizeData::kSeparator, 1});
  CToolBarDialog dialog(layout, MagentaIcon);
  dialog.show();
  auto* shown = ChildNamed<CBitmapButtonListBox>(dialog, "ShownList");
  for (int size : {0, 1}) {
    SCOPED_TRACE(size);
    ChildNamed<QRadioButton>(dialog, size == 0 ? "Size0" : "Size1")->click();
    const auto sizes = CToolBarCustomizeData::GetSizes(size);
    const int text = shown->fontMetrics().height();
    const QRect line = shown->visualItemRect(shown->item(2));
    EXPECT_EQ(line.height(), std::max(text + 2, text / 2 + sizes.buttonHeight));
    const QImage image = shown->viewport()->grab().toImage();
    const QRect button = CBitmapButtonListBox::ButtonRect(line, sizes);
    ASSERT_EQ(button.left(), line.left() + sizes.buttonWidth / 4);
    const int middle = button.top() + button.height() / 2;
    const auto at = [&](int x, int y) { return image.pixelColor(x, y).rgb() & 0xFFFFFF; };
    EXPECT_EQ(at(button.left(), middle), 0x000000u) << "outline";
    EXPECT_EQ(at(button.right(), middle), 0x000000u);
    EXPECT_EQ(at(button.left() + 4, button.top()), 0x000000u);
    EXPECT_EQ(at(button.left() + 4, button.bottom()), 0x000000u);
    EXPECT_EQ(at(button.left() + 1, middle), 0xFFFFFFu) << "highlight on the left";
    EXPECT_EQ(at(button.left() + 4, button.top() + 1), 0xFFFFFFu) << "highlight along the top";
    EXPECT_EQ(at(button.right() - 1, middle), 0x808080u) << "shadow on the right";
    EXPECT_EQ(at(button.left() + 4, button.bottom() - 1), 0x808080u) << "shadow along the bottom";
    EXPECT_EQ(at(button.left() + 2, button.top() + 2), 0xC0C0C0u) << "face";
    EXPECT_EQ(at(button.center().x(), middle), 0xFF00FFu) << "the image in the middle";
    const QRgb background = at(line.left() + 1, middle);
    EXPECT_EQ(background, shown->palette().color(QPalette::Active, QPalette::Base).rgb() & 0xFFFFFF);
    const int nameLeft = line.left() + sizes.buttonWidth * 3 / 2;
    bool before = false, after = false;
    for (int y = line.top() + 1; y < line.bottom(); ++y) {
      for (int x = button.right() + 1; x < nameLeft; ++x) before = before || at(x, y) != background;
      for (int x = nameLeft; x < line.right(); ++x) after = after || at(x, y) != background;
    }
    EXPECT_FALSE(before) << "nothing between the button and its name";
    EXPECT_TRUE(after) << "the name";
  }
}

// A selected line is drawn in the highlight colour, focused or not; an
// empty list with the focus frames the place of its first line.
TEST(ToolBarDialog, SelectedLinesAreHighlightedAndAnEmptyFocusedListShowsAFrame) {
  CToolBarCustomizeData layout;
  std::vector<int> every;
  for (int i = 0; i < CToolBarCustomizeData::kCatalogueCount; ++i) every.push_back(i);
  layout.SetEntries(every);
  CToolBarDialog dialog(layout, MagentaIcon);
  dialog.show();
  auto* shown = ChildNamed<CBitmapButtonListBox>(dialog, "ShownList");
  auto* available = ChildNamed<CBitmapButtonListBox>(dialog, "AvailableList");
  ASSERT_EQ(available->count(), 0);
  shown->setCurrentRow(1);
  const QRect line = shown->visualItemRect(shown->item(1));
  const QColor highlight = shown->palette().color(QPalette::Active, QPalette::Highlight);
  available->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return available->hasFocus(); }));
  const QImage unfocused = shown->viewport()->grab().toImage();
  EXPECT_EQ(unfocused.pixelColor(line.left() + 2, line.center().y()).rgb(), highlight.rgb());
  const QImage empty = available->viewport()->grab().toImage();
  const QColor base = available->palette().color(QPalette::Active, QPalette::Base);
  const QColor text = available->palette().color(QPalette::Active, QPalette::Text);
  int dots = 0;
  for (int x = 0; x < 8; ++x) dots += empty.pixelColor(x, 0).rgb() == text.rgb() ? 1 : 0;
  EXPECT_EQ(dots, 4) << "every other pixel of the frame's top";
  EXPECT_EQ(empty.pixelColor(3, available->LineHeight() / 2).rgb(), base.rgb()) << "inside the frame";
}

}  // namespace
}  // namespace taruvo::test

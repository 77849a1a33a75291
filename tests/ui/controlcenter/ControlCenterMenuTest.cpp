// Menu 412's popups and the command list taken from one.
#include "ui/controlcenter/ControlCenterMenu.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/ui/MenuAccessKeys.h"

namespace taruvo {
namespace {

using test::SharedAccessKeys;

TEST(ControlCenterMenu, PopupsAreFoundByTheirExactName) {
  // The menu is made without a parent, so the test owns it and the unique_ptr deletes it together
  // with its popups.
  std::unique_ptr<QMenu> menu(MakeControlCenterMenu(nullptr));
  for (const char* name : {"SelectorTreeNo", "SelectorTreeSingle", "SelectorTreeMulti", "MarkTreeNo",
                           "MarkTreeSingle", "MarkTreeMulti", "ToDoTreeNo", "ToDoTreeSingle", "ToDoTreeMulti"}) {
    SCOPED_TRACE(name);
    EXPECT_NE(FindPopupIn(menu.get(), QString::fromLatin1(name)), nullptr);
  }
  EXPECT_EQ(FindPopupIn(menu.get(), QStringLiteral("selectortreeno")), nullptr) << "compared exactly";
  // Searching in a null menu is allowed and finds nothing, so callers need not check first.
  EXPECT_EQ(FindPopupIn(nullptr, QStringLiteral("SelectorTreeNo")), nullptr);
  EXPECT_EQ(SharedAccessKeys(*menu), QStringList()) << "a key shared by two items chooses neither";
}

TEST(ControlCenterMenu, CommandListSkipsSeparatorsAndGrayedItems) {
  std::unique_ptr<QMenu> menu(MakeControlCenterMenu(nullptr));
  QMenu* popup = FindPopupIn(menu.get(), QStringLiteral("SelectorTreeSingle"));
  // Everything else in the popup is grayed, so exactly these three items are left for the list.
  EnableOnly(popup, {kCmdTCCOpen, kCmdTCCSearch, kCmdTCCExpandBelow});
  const std::vector<CTCCCommandItem> items = BuildCommandItemsOf(popup);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].id, kCmdTCCOpen);
  EXPECT_EQ(items[0].label, u"開く(G)");
  // The access key is kept apart from the label, whose text has no ampersand but still shows the
  // (G). It need not be a letter: the third item has the key *.
  EXPECT_EQ(items[0].mnemonic, u'G');
  EXPECT_EQ(items[1].id, kCmdTCCSearch);
  EXPECT_EQ(items[1].label, u"文字列検索(F)...");
  EXPECT_EQ(items[2].mnemonic, u'*');
  // A null popup gives an empty list, not an error.
  EXPECT_TRUE(BuildCommandItemsOf(nullptr).empty());
}

}  // namespace
}  // namespace taruvo

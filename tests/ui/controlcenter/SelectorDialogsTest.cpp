// The mailbox tree's wizard pages and rename dialog without running them:
// the position page's rows and choices per row, and the name checks that
// keep a page or the dialog open.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>

#include "appcore/mailboxtree/CSelectorData.h"
#include "foundation/ui/QtText.h"
#include "tests/support/ScriptedPrompt.h"
#include "ui/controlcenter/CRenameFolderOrRoomDialog.h"
#include "ui/controlcenter/CSelectorAddNameDialog.h"
#include "ui/controlcenter/CSelectorAddPositionDialog.h"
#include "ui/controlcenter/SelectorPositionChoice.h"

namespace taruvo {
namespace {

// Checks the wizard pages and the rename dialog over one small tree by calling Validate and accept
// directly. SetUp builds the tree and labels its mailboxes, so that the tests can name nodes by
// label through Node and compare rows as plain texts. The position tests pass selected nodes in
// and read back the rows, the starting row and the buttons a row allows. The name test gives one
// check function to both page and dialog and compares the messages that ScriptedPrompt collected.
struct SelectorDialogsFixture : testing::Test {
  CSelectorData tree;
  // In the lines a leading 1 opens a folder, 2 is a mailbox and 0 closes the open folder. So 1A,
  // 1B, 21, 0, 22, 0, 23 puts mailbox 1 into B, mailbox 2 beside B in A, and mailbox 3 at the top.
  void SetUp() override {
    std::vector<std::u16string> problems;
    // Root, A (folder: B (folder: mailbox 1), mailbox 2), mailbox 3.
    tree.ReadLines(std::vector<std::u16string>{u"1A\t1", u"1B\t1", u"21", u"0", u"22", u"0", u"23"}, problems);
    int n = 1;
    // The walk meets the mailboxes in tree order, so they become m1, m2 and m3. The number is a
    // single character, which holds for up to nine mailboxes.
    WalkSelectorNodes(tree.Root(), [&n](SelectorNode& node, size_t) {
      if (node.IsMailbox()) node.label = u"m" + std::u16string(1, static_cast<char16_t>(u'0' + n++));
      return true;
    });
  }
  // Gives the first node with the label, since the callback asks to stop once it has one, or null
  // when no label matches.
  SelectorNode* Node(std::u16string_view label) {
    SelectorNode* found = nullptr;
    WalkSelectorNodes(tree.Root(), [&](SelectorNode& node, size_t) {
      if (node.label == label) found = &node;
      return found == nullptr;
    });
    return found;
  }
  static std::vector<std::u16string> Texts(const SelectorPositionChoice& choice) {
    std::vector<std::u16string> texts;
    for (const auto& row : choice.Rows()) texts.push_back(row.text);
    return texts;
  }
};

TEST_F(SelectorDialogsFixture, PositionRowsLeaveOutWhatMoves) {
  tree.Root().label = u"R";
  struct Case {
    const char* name;
    std::vector<std::u16string_view> selected;
    bool move;
    std::vector<std::u16string> rows;
    int initial;
  };
  // Each level indents by two blanks, and `initial` counts the rows that are left. Inserting at m2
  // keeps all six rows, and m2 is row 4. Moving B takes B and m1 out, so row 2 is now m2, which
  // followed them. Moving m3 leaves nothing at row 5, so the start falls back to row 4. Moving the
  // root leaves no rows, hence -1.
  const Case cases[] = {
      {"insert, nothing selected", {}, false, {u"R", u"  A", u"    B", u"      m1", u"    m2", u"  m3"}, 0},
      {"insert at a mailbox", {u"m2"}, false, {u"R", u"  A", u"    B", u"      m1", u"    m2", u"  m3"}, 4},
      {"move a folder with its subtree", {u"B"}, true, {u"R", u"  A", u"    m2", u"  m3"}, 2},
      {"move the last row", {u"m3"}, true, {u"R", u"  A", u"    B", u"      m1", u"    m2"}, 4},
      {"move the root", {u"R"}, true, {}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<SelectorNode*> selected;
    for (const auto label : c.selected) selected.push_back(Node(label));
    const SelectorPositionChoice choice(tree.Root(), selected, c.move);
    EXPECT_EQ(Texts(choice), c.rows);
    EXPECT_EQ(choice.InitialRow(), c.initial);
  }
}

// Each wizard page has its caption, which titles the wizard while it shows.
TEST_F(SelectorDialogsFixture, EveryWizardPageHasItsCaption) {
  const CSelectorAddPositionDialog position(tree.Root(), {}, false);
  EXPECT_EQ(position.windowTitle(), QString::fromUtf16(u"挿入位置"));
  // An empty optional means the name is accepted; the check plays no part in the caption.
  const CSelectorAddNameDialog mailbox([](std::u16string_view) { return std::optional<std::u16string>(); });
  EXPECT_EQ(mailbox.windowTitle(), QString::fromUtf16(u"新しいメールボックス"));
  const CSelectorAddFolderDialog folder([](std::u16string_view) { return std::optional<std::u16string>(); });
  EXPECT_EQ(folder.windowTitle(), QString::fromUtf16(u"新しいフォルダ"));
}

TEST_F(SelectorDialogsFixture, PositionPageKeepsToWhatTheRowAllows) {
  test::ScriptedPrompt prompt;
  CSelectorAddPositionDialog page(tree.Root(), {Node(u"m2")}, false);
  EXPECT_EQ(page.List().currentRow(), 4);
  EXPECT_TRUE(page.Button(TreeInsertPosition::After).isChecked()) << "a mailbox starts with after";
  EXPECT_FALSE(page.Button(TreeInsertPosition::Child).isEnabled());
  struct Step {
    const char* name;
    int row;
    TreeInsertPosition checked;
    bool beforeEnabled;
  };
  // The steps share one page, so each starts from the button the last one left. Child, chosen at
  // folder A, cannot stay at m1 and becomes After; the root then brings Child back and disables
  // Before.
  const Step steps[] = {
      {"a folder takes as child", 1, TreeInsertPosition::Child, true},
      {"a mailbox turns as child into after", 3, TreeInsertPosition::After, true},
      {"the root allows only as child", 0, TreeInsertPosition::Child, false},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    page.List().setCurrentRow(s.row);
    EXPECT_TRUE(page.Button(s.checked).isChecked());
    EXPECT_EQ(page.Button(TreeInsertPosition::Before).isEnabled(), s.beforeEnabled);
  }
  page.List().setCurrentRow(3);
  page.Button(TreeInsertPosition::Before).setChecked(true);
  // An assertion rather than an expectation, because Place() is dereferenced right after it.
  ASSERT_TRUE(page.Validate());
  EXPECT_EQ(page.Place()->target, Node(u"m1"));
  EXPECT_EQ(page.Place()->position, TreeInsertPosition::Before);
  EXPECT_TRUE(prompt.History().empty());

  // Moving the root leaves no row to pick. The history was empty up to here, so its single entry
  // comes from this refusal.
  CSelectorAddPositionDialog empty(tree.Root(), {&tree.Root()}, true);
  EXPECT_FALSE(empty.Validate()) << "nothing to choose";
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"選択してください。");
}

TEST_F(SelectorDialogsFixture, NamesAreCheckedBeforeThePageOrDialogIsLeft) {
  test::ScriptedPrompt prompt;
  // CheckFolderName is given the name alone, so whether a name is already in use has to be decided
  // here.
  const SelectorNameCheck check = [](std::u16string_view name) -> std::optional<std::u16string> {
    if (name == u"taken") return std::u16string(kNameTakenMessage);
    return MailboxTreeEdits::CheckFolderName(name);
  };
  struct Case {
    const char* name;
    QString typed;
    std::optional<std::u16string> message;
  };
  const Case cases[] = {
      {"empty", QString(), std::u16string(kNameMissingMessage)},
      {"a tab", QStringLiteral("a\tb"), std::u16string(kNameControlCharacterMessage)},
      {"taken", QStringLiteral("taken"), std::u16string(kNameTakenMessage)},
      {"free", QStringLiteral("新しい名前"), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CSelectorAddNameDialog page(check);
    page.Edit().setText(c.typed);
    // The history runs on through all cases, so each measures from its own start. A refused name
    // adds two messages, one from the page and one from the dialog.
    const size_t before = prompt.History().size();
    EXPECT_EQ(page.Validate(), !c.message);

    CRenameFolderOrRoomDialog rename(u"old", check);
    // Shown without exec, so no modal loop blocks the test and isVisible tells whether accept
    // closed the dialog.
    rename.show();
    rename.Edit().setText(c.typed);
    rename.accept();
    EXPECT_EQ(rename.isVisible(), c.message.has_value()) << "a refused name keeps the dialog open";
    // A dialog that has not been finished still has the result 0.
    EXPECT_EQ(rename.result(), c.message ? 0 : static_cast<int>(QDialog::Accepted));
    if (c.message) {
      ASSERT_EQ(prompt.History().size(), before + 2);
      EXPECT_EQ(prompt.History()[before].text, *c.message);
      EXPECT_EQ(prompt.History()[before + 1].text, *c.message);
    } else {
      EXPECT_EQ(rename.Name(), FromQString(c.typed));
    }
  }
  CSelectorAddFolderDialog folder(check);
  EXPECT_EQ(folder.objectName(), QStringLiteral("136"));
  EXPECT_EQ(folder.Edit().objectName(), QStringLiteral("1496"));
}

}  // namespace
}  // namespace taruvo

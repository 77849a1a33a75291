// The sorting dialogs offscreen: the rule list's buttons and moves on its
// copies, storing on OK only, the rule editor's checks in their order, and
// the re-sort choice's disk space.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"
#include "sort/rules/CMailSortList.h"
#include "sort/ui/CMailReSortDialog.h"
#include "sort/ui/CMailSortDataDialog.h"
#include "sort/ui/CMailSortListDialog.h"
#include "store/files/DataFolder.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Works the sorting dialogs through their controls, found by id with Child, and compares what a
// dialog holds with what it has stored. The rule list gets a pointer to the fixture's rules and a
// temporary folder, so a test can see whether an edit reached the application's list, the file,
// both or neither. Questions and messages go to a ScriptedPrompt, and the editor and address
// pickers are replaced by functions, so no test waits for a user. The one real nested dialog, the
// re-sort choice, is answered from a timer.
template <typename Widget>
Widget* Child(QWidget& dialog, int id) {
  auto* widget = dialog.findChild<Widget*>(IdName(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

// The rest of the rule keeps its defaults, which already target received and sent mail, so a
// destination is enough for the editor to accept it.
CMailSortData RuleTo(std::u16string destination) {
  CMailSortData rule;
  rule.destination = std::move(destination);
  return rule;
}

struct SortListDialogTest : testing::Test {
  test::TempDir dir;
  CMailSortList rules;
  void SetUp() override {
    RegisterMailSortClasses();
    // The tests count on this order when they move rules and compare lists.
    for (const char16_t* name : {u"a", u"b", u"c"}) rules.AddTail(RuleTo(name));
  }
  // Mailboxes and the re-sort function stay empty; a test that needs them sets them before the
  // context moves into the dialog.
  SortListContext Context() {
    SortListContext context;
    context.rules = &rules;
    context.dataFolder = dir.Path();
    return context;
  }
  // Reduces rules to their destinations, so one comparison checks content and order together.
  static std::vector<std::u16string> Destinations(const std::vector<CMailSortData>& rules) {
    std::vector<std::u16string> names;
    for (const CMailSortData& rule : rules) names.push_back(rule.destination);
    return names;
  }
};

// The re-sort button ends the rule list with OK, but the list stays on
// screen under the choice and through the sort, and closes after it.
TEST_F(SortListDialogTest, TheRuleListStaysOnScreenUntilTheReSortIsOver) {
  SortListContext context = Context();
  context.mailboxes = {{2, u"Inbox"}};
  std::vector<bool> visible;  // the rule list, under the choice and in the sort
  std::vector<std::u16string> sorted;
  // The re-sort function has to be in the context before the dialog exists, so it reaches the
  // dialog through this pointer, captured by reference and set before anything is clicked.
  const CMailSortListDialog* list = nullptr;
  context.reSort = [&](const std::vector<std::u16string>& chosen) {
    visible.push_back(list->isVisible());
    sorted = chosen;
  };
  CMailSortListDialog dialog(std::move(context));
  list = &dialog;
  // Unlike the other tests this one needs the dialog on screen, since isVisible() is what it
  // checks.
  dialog.show();
  // The click below opens the choice in its own event loop and returns only after it closes. The
  // timer has to be queued before that click, so that it fires inside the loop and answers the
  // choice.
  QTimer::singleShot(0, [&] {
    auto* choice = qobject_cast<CMailReSortDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(choice, nullptr);
    visible.push_back(dialog.isVisible());
    Child<QListWidget>(*choice, CMailReSortDialog::kListId)->item(0)->setSelected(true);
    choice->accept();
  });
  Child<QPushButton>(dialog, CMailSortListDialog::kReSortId)->click();
  // The first entry comes from the timer, under the choice, the second from the re-sort function.
  // The comparison also fails if either did not run or ran twice.
  EXPECT_EQ(visible, (std::vector<bool>{true, true}));
  EXPECT_EQ(sorted, std::vector<std::u16string>{u"Inbox"});
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(SortListDialogTest, ButtonsFollowTheSelection) {
  struct Case {
    const char* name;
    int rules;
    // Row to select; -1 leaves the list as the dialog opened it, with nothing selected.
    int selected;
    bool up, down, remove, change, removeAll;
  };
  // Up needs a rule above the selected one and down a rule below, so a single rule can do neither.
  // Delete and change need a selection; delete all needs just a rule in the list.
  const Case kCases[] = {{"none selected", 3, -1, false, false, false, false, true},
                         {"first of three", 3, 0, false, true, true, true, true},
                         {"middle", 3, 1, true, true, true, true, true},
                         {"last", 3, 2, true, false, true, true, true},
                         {"the only one", 1, 0, false, false, true, true, true},
                         {"empty list", 0, -1, false, false, false, false, false}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The dialog copies the rules when it is built, so the list is refilled before that.
    rules.RemoveAll();
    for (int i = 0; i < c.rules; ++i) rules.AddTail(RuleTo(u"box"));
    CMailSortListDialog dialog(Context());
    if (c.selected >= 0) Child<QListWidget>(dialog, CMailSortListDialog::kListId)->setCurrentRow(c.selected);
    EXPECT_EQ(Child<QPushButton>(dialog, CMailSortListDialog::kUpId)->isEnabled(), c.up);
    EXPECT_EQ(Child<QPushButton>(dialog, CMailSortListDialog::kDownId)->isEnabled(), c.down);
    EXPECT_EQ(Child<QPushButton>(dialog, CMailSortListDialog::kDeleteId)->isEnabled(), c.remove);
    EXPECT_EQ(Child<QPushButton>(dialog, CMailSortListDialog::kChangeId)->isEnabled(), c.change);
    EXPECT_EQ(Child<QPushButton>(dialog, CMailSortListDialog::kDeleteAllId)->isEnabled(), c.removeAll);
  }
}

TEST_F(SortListDialogTest, EditsWorkOnCopiesAndOnlyOkStoresThem) {
  test::ScriptedPrompt prompt;
  CMailSortListDialog dialog(Context());
  auto* list = Child<QListWidget>(dialog, CMailSortListDialog::kListId);
  // Takes the place of the rule editor. A rule being added arrives with an empty destination and
  // becomes "new"; a rule being changed gets a 2 appended, so b becomes b2.
  dialog.editRule = [](const CMailSortData& rule) -> std::optional<CMailSortData> {
    CMailSortData edited = rule;
    edited.destination = rule.destination.empty() ? u"new" : rule.destination + u"2";
    return edited;
  };
  // Moving the second-to-last rule down puts it at the end.
  list->setCurrentRow(1);
  Child<QPushButton>(dialog, CMailSortListDialog::kDownId)->click();
  EXPECT_EQ(Destinations(dialog.Working()), (std::vector<std::u16string>{u"a", u"c", u"b"}));
  // The selection moves along with the rule, so the next button acts on the same rule.
  EXPECT_EQ(list->currentRow(), 2);
  // Up restores a, b, c with b still selected, change makes it b2, and add puts the new rule at
  // the end.
  Child<QPushButton>(dialog, CMailSortListDialog::kUpId)->click();
  Child<QPushButton>(dialog, CMailSortListDialog::kChangeId)->click();
  Child<QPushButton>(dialog, CMailSortListDialog::kAddId)->click();
  EXPECT_EQ(Destinations(dialog.Working()), (std::vector<std::u16string>{u"a", u"b2", u"c", u"new"}));
  EXPECT_EQ(FromQString(list->item(3)->text()), u"対象:受信メール,送信メール  →new");
  // Deleting the last entry selects the one before it; "no" keeps it.
  prompt.Answer(false);
  // Adding selected the new rule, so this asks about "new". The answer has to be queued before the
  // click, because the question is asked during it.
  Child<QPushButton>(dialog, CMailSortListDialog::kDeleteId)->click();
  EXPECT_EQ(dialog.Working().size(), 4u);
  prompt.Answer(true);
  Child<QPushButton>(dialog, CMailSortListDialog::kDeleteId)->click();
  EXPECT_EQ(Destinations(dialog.Working()), (std::vector<std::u16string>{u"a", u"b2", u"c"}));
  EXPECT_EQ(list->currentRow(), 2);
  // The refused deletion asked too, so there are two questions; the moves, the change and the
  // addition asked nothing.
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[1].text, u"選択された項目を削除します。よろしいですか？");
  // Nothing reached the application's rules yet.
  EXPECT_EQ(Destinations([&] {
              // Rules() holds pointers and Destinations takes values, hence the copy.
              std::vector<CMailSortData> copy;
              for (const auto& rule : rules.Rules()) copy.push_back(*rule);
              return copy;
            }()),
            (std::vector<std::u16string>{u"a", u"b", u"c"}));
  dialog.reject();
  EXPECT_EQ(rules.GetCount(), 3u);
  // Cancelling must not even create the rule file.
  EXPECT_FALSE(std::filesystem::exists(dir / "MLFILTER.DAB"));

  CMailSortListDialog second(Context());
  // Deleting all rules asks first as well.
  prompt.Answer(true);
  Child<QPushButton>(second, CMailSortListDialog::kDeleteAllId)->click();
  second.editRule = dialog.editRule;
  Child<QPushButton>(second, CMailSortListDialog::kAddId)->click();
  second.accept();
  ASSERT_EQ(rules.GetCount(), 1u);
  EXPECT_EQ(rules.Rules()[0]->destination, u"new");
  // Loading into a separate list shows that OK wrote the file besides changing the rules in
  // memory.
  std::unique_ptr<CMailSortList> saved = CMailSortList::Load(dir.Path());
  ASSERT_NE(saved, nullptr);
  ASSERT_EQ(saved->GetCount(), 1u);
  EXPECT_EQ(saved->Rules()[0]->destination, u"new");
}

TEST(SortDataDialog, OkChecksInOrderAndKeepsWhatIsOff) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and get at the dialog
    // only through their argument.
    void (*fill)(QDialog&);
    const char16_t* message;  // null: accepted
  };
  // Each row starts from a rule that would be accepted and changes one part of it. A condition
  // that is off may have an empty text; once on it needs one, except a title for which untitled
  // mails are also ticked.
  const Case kCases[] = {
      {"no target",
       [](QDialog& d) {
         Child<QCheckBox>(d, CMailSortDataDialog::kReceivedId)->setChecked(false);
         Child<QCheckBox>(d, CMailSortDataDialog::kSentId)->setChecked(false);
       },
       u"「対象」から最低ひとつを選んでください。"},
      {"an own-account condition that is on and empty",
       [](QDialog& d) { Child<QCheckBox>(d, CMailSortDataDialog::kOwnAccountId)->setChecked(true); },
       u"検索文字列が指定されていません。"},
      {"an empty title without untitled",
       [](QDialog& d) { Child<QCheckBox>(d, CMailSortDataDialog::kTitleId)->setChecked(true); },
       u"検索文字列が指定されていません。"},
      {"an empty title with untitled",
       [](QDialog& d) {
         Child<QCheckBox>(d, CMailSortDataDialog::kTitleId)->setChecked(true);
         Child<QCheckBox>(d, CMailSortDataDialog::kUntitledId)->setChecked(true);
       },
       nullptr},
      {"no destination",
       [](QDialog& d) { Child<QComboBox>(d, CMailSortDataDialog::kDestinationId)->setEditText(QString()); },
       u"振り分け先のメールボックス名を選択してください。"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    CMailSortDataDialog dialog(RuleTo(u"box"), {u"box", u"other"}, {});
    c.fill(dialog);
    dialog.accept();
    if (c.message == nullptr) {
      EXPECT_TRUE(prompt.History().empty());
      EXPECT_EQ(dialog.result(), QDialog::Accepted);
    } else {
      ASSERT_EQ(prompt.History().size(), 1u);
      EXPECT_EQ(prompt.History()[0].text, c.message);
      EXPECT_NE(dialog.result(), QDialog::Accepted);
    }
  }

  // A condition switched off keeps the rule's text although its box was
  // edited; a field's names are kept even while the field is off.
  CMailSortData rule = RuleTo(u"box");
  // The text is set while its condition is off, as in a rule whose condition was switched off but
  // not erased.
  rule.wholeText = u"kept";
  CMailSortDataDialog dialog(rule, {u"box"}, {});
  Child<QLineEdit>(dialog, CMailSortDataDialog::kWholeTextTextId)->setText(QStringLiteral("typed"));
  Child<QLineEdit>(dialog, CMailSortDataDialog::kFieldNameIds[1])->setText(QStringLiteral("List-Id"));
  // The box of a condition that is off is hidden, yet setText() still changes it, so OK has to
  // ignore its content.
  EXPECT_TRUE(Child<QLineEdit>(dialog, CMailSortDataDialog::kWholeTextTextId)->isHidden());
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.Rule().wholeText, u"kept");
  // Field names are taken from the box even so, and the field itself stays off.
  EXPECT_EQ(dialog.Rule().fields[1].names, u"List-Id");
  EXPECT_EQ(dialog.Rule().fields[1].on, 0u);
}

TEST(SortDataDialog, PickedAddressesAreQuotedAndJoined) {
  SortRulePickers pickers;
  // The second address contains a blank, which would split it in an expression if it were not
  // quoted.
  pickers.accounts = [] { return std::optional<std::vector<std::u16string>>({u"me@example.com", u"a b@x"}); };
  CMailSortDataDialog dialog(RuleTo(u"box"), {u"box"}, pickers);
  // The condition has to be on before its pick button can be used.
  Child<QCheckBox>(dialog, CMailSortDataDialog::kOwnAccountId)->click();
  auto* pick = Child<QPushButton>(dialog, CMailSortDataDialog::kPickAccountsId);
  // click() does nothing on a disabled button, so going on would only give a confusing failure
  // later.
  ASSERT_TRUE(pick->isEnabled());
  EXPECT_FALSE(Child<QPushButton>(dialog, CMailSortDataDialog::kPickAddressesId)->isEnabled())
      << "no address book to choose from";
  pick->click();
  const std::u16string text = FromQString(Child<QLineEdit>(dialog, CMailSortDataDialog::kOwnAccountTextId)->text());
  EXPECT_NE(text.find(u" OR "), std::u16string::npos) << Utf16ToUtf8(text);
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The rule stores exactly the text that the box shows.
  EXPECT_EQ(dialog.Rule().ownAccount, text);
}

TEST(ReSortDialog, NeedsTheLargestMailboxAndGivesTheChoiceInListOrder) {
  test::TempDir dir;
  ASSERT_TRUE(SetDataFolder(dir.Path()));
  std::filesystem::create_directories(dir / "LOG");
  test::WriteFileBytes(dir / "LOG" / "L0000002.DAT", std::string(1000000, 'x'));
  // The size of a mailbox is the sum of its files: 300,000 + 100,000 = 400,000 here. Mailbox 4 has
  // no files and counts as nothing.
  test::WriteFileBytes(dir / "LOG" / "L0000003.DAT", std::string(300000, 'x'));
  test::WriteFileBytes(dir / "LOG" / "L0000003.IDX", std::string(100000, 'x'));
  CMailReSortDialog dialog({{2, u"big"}, {3, u"small"}, {4, u"empty"}}, dir.Path());
  auto* list = Child<QListWidget>(dialog, CMailReSortDialog::kListId);
  EXPECT_EQ(dialog.Needed(), 0.0);
  // Selected from the bottom up, so that Chosen() in list order differs from the order of
  // selection.
  list->item(2)->setSelected(true);
  list->item(1)->setSelected(true);
  // The largest selected mailbox counts with a fifth on top, plus 65,536 for each of its files:
  // 480,000 + 131,072 = 611,072.
  EXPECT_DOUBLE_EQ(dialog.Needed(), 400000 * 1.2 + 2 * 65536.0);
  list->item(0)->setSelected(true);
  // Mailbox 2 is larger but has one file, so 65,536 is added once: 1,265,536, although three
  // mailboxes are selected.
  EXPECT_DOUBLE_EQ(dialog.Needed(), 1000000 * 1.2 + 65536.0) << "the largest, not the sum";
  // Shown in units of 1,048,576 bytes: 1,265,536 / 1,048,576 is about 1.207, rounded to 1.21.
  EXPECT_EQ(Child<QLineEdit>(dialog, CMailReSortDialog::kNeededId)->text(), QStringLiteral("1.21"));
  dialog.accept();
  EXPECT_EQ(dialog.Chosen(), (std::vector<std::u16string>{u"big", u"small", u"empty"}));
}

}  // namespace
}  // namespace taruvo

// The distribution-group dialogs offscreen: the group list with its buttons,
// adding (a failed member file taking the new group out again), renaming,
// deleting, the name checks, and the member editor with entries taken from
// the Rid'o Zed list.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "addressbook/CTAddressBookIndex.h"
#include "addressbook/ui/CTAddressBookDialog.h"
#include "addressbook/ui/CTAddressBookGroupNameDialog.h"
#include "addressbook/ui/CTAddressBookMemberDialog.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Runs the group list dialog, the name dialog and the member editor over a CTAddressBookIndex in a
// temporary folder, and compares what they show with what the index and the disk hold. Widgets are
// found by their numeric id and clicked as a user would, while the dialogs that would open next
// are replaced by callbacks such as askGroupName and editMembers, which supply the answer and
// return true for OK. ScriptedPrompt answers the message boxes and keeps their texts. The tests
// create their groups before they construct the dialog that lists them.
template <typename Widget>
Widget* GroupDialogChild(QWidget& dialog, int id) {
  auto* widget = dialog.findChild<Widget*>(IdName(id));
  EXPECT_NE(widget, nullptr) << id;
  return widget;
}

ADDRESS_NAME GroupMember(std::u16string name, std::u16string address) {
  ADDRESS_NAME member;
  member.displayName = std::move(name);
  member.address = std::move(address);
  return member;
}

struct AddressBookGroupDialogTest : testing::Test {
  // Declared before index, which is built from its path: members are constructed in this order and
  // destroyed in reverse, so the folder outlives the index.
  test::TempDir dir;
  CTAddressBookIndex index{dir.Path()};

  // A group with its member file written.
  void Group(const std::u16string& name, std::vector<ADDRESS_NAME> members) {
    const CABIItem* group = index.AddGroup(name);
    // ASSERT needs a function that returns void, and it leaves only this helper; the calling test
    // carries on.
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(index.SaveMembers(*group, members).Succeeded());
  }
  // Loads the members through the index rather than from the dialog's text, so a test sees what
  // was really stored. It returns a value and so cannot use ASSERT; a missing group fails the test
  // and gives an empty list.
  std::vector<ADDRESS_NAME> MembersOf(const std::u16string& name) {
    std::vector<ADDRESS_NAME> members;
    const CABIItem* group = index.FindGroup(name);
    EXPECT_NE(group, nullptr);
    if (group != nullptr) {
      EXPECT_TRUE(index.LoadMembers(*group, members).Succeeded());
    }
    return members;
  }
  static bool Enabled(CTAddressBookDialog& dialog, int id) {
    return GroupDialogChild<QPushButton>(dialog, id)->isEnabled();
  }
};

TEST_F(AddressBookGroupDialogTest, WithoutGroupsOnlyAddingIsOffered) {
  CTAddressBookDialog dialog(index);
  EXPECT_TRUE(dialog.GroupNames().empty());
  EXPECT_EQ(dialog.MembersText(), u"");
  EXPECT_TRUE(Enabled(dialog, CTAddressBookDialog::kAddId));
  // These three act on a selected group, and there is none to select.
  for (int id : {CTAddressBookDialog::kRenameId, CTAddressBookDialog::kDeleteId, CTAddressBookDialog::kEditMembersId}) {
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  }
}

TEST_F(AddressBookGroupDialogTest, OpeningSelectsTheFirstGroupAndShowsItsMembers) {
  Group(u"b-team", {GroupMember(u"Bob", u"bob@example.com")});
  Group(u"a-team", {GroupMember(u"Alice", u"alice@example.com"), GroupMember(u"", u"al@example.com")});
  CTAddressBookDialog dialog(index);
  // The groups were added as b-team, a-team; the dialog lists them by name, which makes a-team the
  // first and so the selected one.
  EXPECT_EQ(dialog.GroupNames(), (std::vector<std::u16string>{u"a-team", u"b-team"}));
  EXPECT_EQ(dialog.SelectedGroup(), u"a-team");
  // Only the addresses are looked for, which leaves the layout of the text open.
  EXPECT_NE(dialog.MembersText().find(u"alice@example.com"), std::u16string::npos);
  EXPECT_NE(dialog.MembersText().find(u"al@example.com"), std::u16string::npos);
  EXPECT_TRUE(Enabled(dialog, CTAddressBookDialog::kEditMembersId));
}

TEST_F(AddressBookGroupDialogTest, AddingWritesTheMemberFileAndSelectsTheGroup) {
  CTAddressBookDialog dialog(index);
  dialog.askGroupName = [](const std::u16string& initial, std::u16string& accepted) {
    EXPECT_EQ(initial, u"");
    accepted = u"友人";
    return true;
  };
  // Does what the member editor does on OK: it calls save first, and only after a success hands
  // the edited list back and returns true. The group is created through that save.
  dialog.editMembers = [](const std::u16string& group, std::vector<ADDRESS_NAME>& members,
                          const CTAddressBookDialog::SaveMembers& save) {
    EXPECT_EQ(group, u"友人");
    EXPECT_TRUE(members.empty());
    std::vector<ADDRESS_NAME> edited{GroupMember(u"山田", u"yamada@example.jp")};
    if (!save(edited)) return false;
    members = edited;
    return true;
  };
  GroupDialogChild<QPushButton>(dialog, CTAddressBookDialog::kAddId)->click();
  EXPECT_TRUE(dialog.Changed());
  EXPECT_EQ(dialog.SelectedGroup(), u"友人");
  EXPECT_NE(dialog.MembersText().find(u"yamada@example.jp"), std::u16string::npos);
  const CABIItem* group = index.FindGroup(u"友人");
  ASSERT_NE(group, nullptr);
  // The file's path comes from the group's id, not its name.
  EXPECT_TRUE(fs::exists(index.GroupMemberFilePath(group->id)));
  // Stops the test before the [0] below could read from an empty list.
  ASSERT_EQ(MembersOf(u"友人").size(), 1u);
  EXPECT_EQ(MembersOf(u"友人")[0].displayName, u"山田");
}

TEST_F(AddressBookGroupDialogTest, CancellingEitherStepAddsNoGroup) {
  struct Case {
    const char* name;
    bool nameGiven;
  } cases[] = {{"name dialog cancelled", false}, {"member dialog cancelled", true}};
  for (const Case& c : cases) {
    // Each case gets a new dialog, so Changed() starts out false. The index is shared, so a group
    // left behind by one case would also fail the next.
    CTAddressBookDialog dialog(index);
    dialog.askGroupName = [&](const std::u16string&, std::u16string& accepted) {
      // The name is filled in even when the name dialog is cancelled, so the return value alone
      // must decide.
      accepted = u"team";
      return c.nameGiven;
    };
    dialog.editMembers = [](const std::u16string&, std::vector<ADDRESS_NAME>&, const CTAddressBookDialog::SaveMembers&) {
      return false;
    };
    dialog.AddGroup();
    EXPECT_EQ(index.FindGroup(u"team"), nullptr) << c.name;
    EXPECT_FALSE(dialog.Changed()) << c.name;
  }
}

// The member folder is a file here, so no member file can be written.
TEST_F(AddressBookGroupDialogTest, AFailedMemberFileTakesTheNewGroupOutAndKeepsTheMemberDialogOpen) {
  test::WriteFileBytes(dir / CTAddressBookIndex::kMemberFolder, "not a folder");
  // Not handed to the dialog; it only has to exist before the first message can come up.
  test::ScriptedPrompt prompt;
  CTAddressBookDialog dialog(index);
  dialog.askGroupName = [](const std::u16string&, std::u16string& accepted) {
    accepted = u"team";
    return true;
  };
  bool stayedOpen = false;
  dialog.editMembers = [&](const std::u16string& group, std::vector<ADDRESS_NAME>& members,
                           const CTAddressBookDialog::SaveMembers& save) {
    // The real member editor runs inside the callback, so the failure takes the real path from
    // accept() through save to the message.
    CTAddressBookMemberDialog member(members);
    member.SetGroupName(group);
    member.save = save;
    GroupDialogChild<QPlainTextEdit>(member, CTAddressBookMemberDialog::kEditorId)->setPlainText(
        QStringLiteral("Bob <bob@example.com>"));
    member.accept();
    // A QDialog's result is Rejected until it is accepted, so anything but Accepted here means
    // that accept() was refused.
    stayedOpen = member.result() != QDialog::Accepted;
    // Looked up while the editor is still open: the group must be gone as soon as the save fails,
    // not only after the user cancels.
    EXPECT_EQ(index.FindGroup(u"team"), nullptr) << "never a group without its member file";
    return false;  // the user gives up
  };
  dialog.AddGroup();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(index.FindGroup(u"team"), nullptr);
  EXPECT_FALSE(dialog.Changed());
  EXPECT_TRUE(dialog.GroupNames().empty());
  // Guards back(), which must not be called on an empty history.
  ASSERT_FALSE(prompt.History().empty());
  EXPECT_EQ(prompt.History().back().kind, "message") << "the failed write is said";
}

TEST_F(AddressBookGroupDialogTest, RenameKeepsTheMemberFileAndIgnoresTheSameName) {
  Group(u"a-team", {GroupMember(u"Alice", u"alice@example.com")});
  Group(u"b-team", {});
  // Noted before the rename. The member file is found by this id, so a rename that changed it
  // would lose the members.
  const uint32_t id = index.FindGroup(u"a-team")->id;
  CTAddressBookDialog dialog(index);
  struct Case {
    const char* name;
    std::u16string answer;
    std::u16string expected;  // the selected group afterwards
    bool changed;
  } cases[] = {
      {"the same name", u"a-team", u"a-team", false},
      {"a new name", u"c-team", u"c-team", true},
  };
  // Both cases use one dialog, and their order matters: the same name has to come first, while
  // Changed() is still false.
  for (const Case& c : cases) {
    dialog.askGroupName = [&](const std::u16string&, std::u16string& accepted) {
      accepted = c.answer;
      return true;
    };
    GroupDialogChild<QPushButton>(dialog, CTAddressBookDialog::kRenameId)->click();
    EXPECT_EQ(dialog.SelectedGroup(), c.expected) << c.name;
    EXPECT_EQ(dialog.Changed(), c.changed) << c.name;
  }
  EXPECT_EQ(dialog.GroupNames(), (std::vector<std::u16string>{u"b-team", u"c-team"}));
  ASSERT_NE(index.FindGroup(u"c-team"), nullptr);
  EXPECT_EQ(index.FindGroup(u"c-team")->id, id);
  // The one member is still found under the new name.
  EXPECT_EQ(MembersOf(u"c-team").size(), 1u);
}

TEST_F(AddressBookGroupDialogTest, DeletingTheLastGroupSelectsTheNewLast) {
  Group(u"a", {GroupMember(u"", u"a@example.com")});
  Group(u"b", {GroupMember(u"", u"b@example.com")});
  Group(u"c", {GroupMember(u"", u"c@example.com")});
  // The path is taken now, because after the deletion FindGroup can no longer supply the id.
  const fs::path file = index.GroupMemberFilePath(index.FindGroup(u"c")->id);
  test::ScriptedPrompt prompt;
  CTAddressBookDialog dialog(index);
  // Row 2 is c, the last of the three in name order.
  GroupDialogChild<QListWidget>(dialog, CTAddressBookDialog::kListId)->setCurrentRow(2);
  prompt.Answer(false);
  GroupDialogChild<QPushButton>(dialog, CTAddressBookDialog::kDeleteId)->click();
  EXPECT_EQ(dialog.GroupNames().size(), 3u) << "No keeps the group";
  ASSERT_FALSE(prompt.History().empty());
  EXPECT_EQ(prompt.History().back().text, u"c を削除しますか？");
  prompt.Answer(true);
  GroupDialogChild<QPushButton>(dialog, CTAddressBookDialog::kDeleteId)->click();
  EXPECT_EQ(dialog.GroupNames(), (std::vector<std::u16string>{u"a", u"b"}));
  // Row 2 no longer exists after the deletion, so the selection moves to the new last row, b.
  EXPECT_EQ(dialog.SelectedGroup(), u"b");
  EXPECT_NE(dialog.MembersText().find(u"b@example.com"), std::u16string::npos);
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(dialog.Changed());
}

TEST_F(AddressBookGroupDialogTest, UnreadableMembersAreSaidAndNotEdited) {
  Group(u"team", {});
  // A folder where the member file belongs cannot be read as one.
  const fs::path file = index.GroupMemberFilePath(index.FindGroup(u"team")->id);
  // The file must go first, since a folder cannot be created over it.
  fs::remove(file);
  fs::create_directories(file);
  test::ScriptedPrompt prompt;
  CTAddressBookDialog dialog(index);
  // Opening selects the only group, so loading fails while the dialog is constructed; the prompt
  // above therefore has to exist before it.
  EXPECT_EQ(dialog.MembersText(), u"");
  ASSERT_FALSE(prompt.History().empty());
  EXPECT_EQ(prompt.History().back().text, u"同報グループメンバーをロードできません。");
  bool edited = false;
  dialog.editMembers = [&](const std::u16string&, std::vector<ADDRESS_NAME>&, const CTAddressBookDialog::SaveMembers&) {
    edited = true;
    return false;
  };
  dialog.EditMembers();
  // The editor must not open with an empty list in place of members that could not be read,
  // because saving it would replace them.
  EXPECT_FALSE(edited);
}

TEST_F(AddressBookGroupDialogTest, GroupNameDialogChecks) {
  Group(u"taken", {});
  Group(u"mine", {});
  struct Case {
    const char* name;
    std::u16string initial;
    QString typed;
    // Whether the typed name is taken; it also decides how result is read.
    bool accepted;
    std::u16string result;  // the accepted name, or the message
  } cases[] = {
      {"blanks only", u"", QStringLiteral("   "), false, u"同報グループ名を指定してください。"},
      {"another group's name", u"", QStringLiteral("taken"), false, u"その名前はすでに使われています。"},
      {"its own name with blanks", u"mine", QStringLiteral("  mine "), true, u"mine"},
      {"a new name, trimmed", u"", QStringLiteral(" fresh "), true, u"fresh"},
  };
  for (const Case& c : cases) {
    test::ScriptedPrompt prompt;
    CTAddressBookGroupNameDialog dialog(index);
    // The initial name is exempt from the duplicate check. The index already holds mine, yet it is
    // accepted in the third row because it is the group's own name, while taken is refused.
    dialog.SetInitialName(c.initial);
    GroupDialogChild<QLineEdit>(dialog, CTAddressBookGroupNameDialog::kNameId)->setText(c.typed);
    dialog.accept();
    EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.name;
    if (c.accepted) {
      EXPECT_EQ(dialog.AcceptedName(), c.result) << c.name;
    } else {
      // One message for each refusal, no more.
      ASSERT_EQ(prompt.History().size(), 1u) << c.name;
      EXPECT_EQ(prompt.History()[0].text, c.result) << c.name;
    }
  }
}

TEST_F(AddressBookGroupDialogTest, MemberEditorTakesPickedEntriesOnNewLines) {
  std::vector<ADDRESS_NAME> members{GroupMember(u"Alice", u"alice@example.com")};
  CTAddressBookMemberDialog dialog(members);
  dialog.SetGroupName(u"team");
  EXPECT_EQ(GroupDialogChild<QLabel>(dialog, CTAddressBookMemberDialog::kGroupLabelId)->text(),
            QStringLiteral("グループ名：team"));
  auto* editor = GroupDialogChild<QPlainTextEdit>(dialog, CTAddressBookMemberDialog::kEditorId);
  editor->setPlainText(editor->toPlainText().trimmed());  // no line break at the end
  dialog.pickFromWhosWho = [](std::vector<ADDRESS_NAME>& picked) {
    // Two entries, one with a name and one without, so both forms pass through the editor's text
    // and back.
    picked = {GroupMember(u"Bob", u"bob@example.com"), GroupMember(u"", u"carol@example.com")};
    return true;
  };
  GroupDialogChild<QPushButton>(dialog, CTAddressBookMemberDialog::kPickId)->click();
  // With Alice's line break trimmed off, Bob would join her line unless the dialog starts a new
  // one itself; three lines show that it does. Empty parts are skipped, so a break at the end does
  // not count.
  const QStringList lines = editor->toPlainText().split(u'\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_TRUE(lines[0].contains(QStringLiteral("alice@example.com")));
  EXPECT_TRUE(lines[1].contains(QStringLiteral("bob@example.com")));
  EXPECT_TRUE(lines[2].contains(QStringLiteral("carol@example.com")));
  std::vector<ADDRESS_NAME> saved;
  dialog.save = [&](const std::vector<ADDRESS_NAME>& edited) {
    saved = edited;
    // A default Outcome is a success, so accept() may go on and close the dialog.
    return Outcome();
  };
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The constructor took members by reference, and accept() writes the parsed list back into it:
  // Alice and the two picked entries.
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1].displayName, u"Bob");
  EXPECT_EQ(saved.size(), 3u);
}

TEST_F(AddressBookGroupDialogTest, AWrongMemberLineKeepsTheDialogOpen) {
  std::vector<ADDRESS_NAME> members;
  CTAddressBookMemberDialog dialog(members);
  // The second line lacks its closing >. The first line is valid, but one wrong line holds back
  // the whole list.
  GroupDialogChild<QPlainTextEdit>(dialog, CTAddressBookMemberDialog::kEditorId)
      ->setPlainText(QStringLiteral("ok@example.com\nBob <bob@example.com\n"));
  test::ScriptedPrompt prompt;
  bool saved = false;
  dialog.save = [&](const std::vector<ADDRESS_NAME>&) {
    saved = true;
    return Outcome();
  };
  dialog.accept();
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_FALSE(saved);
  // The caller's list stays untouched after a refusal.
  EXPECT_TRUE(members.empty());
  ASSERT_EQ(prompt.History().size(), 1u);
  // rfind with position 0 tests whether the text starts with this sentence; more may follow it.
  EXPECT_EQ(prompt.History()[0].text.rfind(u"指定が間違っています。", 0), 0u);
}

}  // namespace
}  // namespace taruvo

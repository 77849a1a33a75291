// The mailbox page over a real mailbox tree in a data folder: its rows, the
// items its menus offer, and the edits from its commands with the files
// they leave, the questions they ask, and their refusals.
#include "ui/controlcenter/CSelectorTree.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <deque>

#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/mailboxtree/MailboxTreeEdits.h"
#include "appcore/mailboxtree/MailboxTreeHost.h"
#include "foundation/settings/AppSettings.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "sort/rules/CMailSortList.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/MailboxTreeAccess.h"
#include "ui/controlcenter/SVTRNode.h"
#include "ui/controlcenter/SelectorTreeDialogs.h"
#include "ui/settings/MailWindowSettings.h"
#include "tests/support/ui/RecordingControlCenterServices.h"

namespace taruvo {
namespace {

// The program's side, recorded; the tree and its edits are real.
class SelectorPageHost final : public MailboxTreeAccess, public MailboxTreeHost {
 public:
  // The edits object gets the constructor's parameters and not the members, because m_rules is
  // declared after m_edits and is not yet bound when m_edits is built. It also receives this host
  // while the host is still being constructed.
  SelectorPageHost(CSelectorData& tree, CRoomInfoArray& rooms, CMailSortList& rules)
      : m_tree(tree), m_edits(tree, rooms, &rules, nullptr, *this), m_rules(rules) {}
  CSelectorData* Tree() override { return &m_tree; }
  MailboxTreeEdits* Edits() override { return &m_edits; }
  bool AccessRunning() const override { return accessRunning; }
  // Hands out a token that counts itself: the deleter runs when the last copy is dropped, even
  // though the pointer inside is null. For the same reason the token tests as false, so it is good
  // for its lifetime only.
  std::shared_ptr<void> HoldTimerAccess() override {
    ++holds;
    return std::shared_ptr<void>(nullptr, [this](void*) { --holds; });
  }
  // Records the notice and passes it on to the real function, so the page under test does rebuild.
  // The namespace must be spelled out, since the bare name would find this member and call it
  // without end.
  void NotifyControlCenter(uint32_t kind) override {
    calls.push_back("notify " + std::to_string(kind));
    taruvo::NotifyControlCenter(kind);
  }
  void RetitleRoom(uint32_t roomId) override { calls.push_back("retitle " + std::to_string(roomId)); }
  void CloseRoomWindows(const std::filesystem::path& path) override { calls.push_back("close " + path.string()); }
  void ForgetRoom(uint32_t roomId) override { calls.push_back("forget " + std::to_string(roomId)); }
  bool SaveAll() override { return true; }
  // The rules are really written to the data folder, and a failed write comes back as a Failure,
  // so the rename runs against a true save.
  Outcome SaveSortRules() override {
    calls.push_back("save rules");
    return CMailSortList::Save(DataFolder(), m_rules) ? Outcome() : Outcome(Failure{{}, u"rules"});
  }
  Outcome SaveAccounts() override { return {}; }

  bool accessRunning = false;
  // The number of timer tokens still alive; it must be back at 0 once a command has ended.
  int holds = 0;
  // The calls in the order they came, so a test can compare the sequence and not just the presence
  // of each.
  std::vector<std::string> calls;

 private:
  CSelectorData& m_tree;
  MailboxTreeEdits m_edits;
  CMailSortList& m_rules;
};

// Answers the wizards and the rename dialog from a script; a name is
// first put to the page's check, as the dialogs do.
class ScriptedSelectorDialogs final : public SelectorTreeDialogs {
 public:
  // Takes the next scripted answer from the queue; an empty queue counts as Cancel. The check's
  // verdict is only recorded and the answer is returned even when the name was refused, so the
  // page has to cope with a bad name too.
  std::optional<SelectorNewNode> AskNewNode(bool mailbox, SelectorNode&, const std::vector<SelectorNode*>& selected,
                                            const SelectorNameCheck& check) override {
    asked.push_back(mailbox ? "new mailbox" : "new folder");
    selectedAtAsk = selected;
    if (newNodes.empty()) return std::nullopt;
    SelectorNewNode answer = newNodes.front();
    newNodes.pop_front();
    checkResult = check(answer.name);
    return answer;
  }
  std::optional<SelectorPlace> AskMovePlace(SelectorNode&, const std::vector<SelectorNode*>& selected) override {
    asked.push_back("move");
    selectedAtAsk = selected;
    return movePlace;
  }
  // The name is narrowed character by character for the log, so only ASCII names can be compared
  // there. The check runs only when a new name is scripted; without one the dialog counts as
  // cancelled.
  std::optional<std::u16string> AskRename(std::u16string_view name, const SelectorNameCheck& check) override {
    asked.push_back("rename " + std::string(name.begin(), name.end()));
    if (renameTo) checkResult = check(*renameTo);
    return renameTo;
  }
  SelectorAnswer AskYesNoCancel(std::u16string_view) override {
    asked.push_back("destinations");
    return destinations;
  }

  // Answers here are used up one per dialog, while movePlace, renameTo and destinations stay in
  // force until a test sets them again.
  std::deque<SelectorNewNode> newNodes;
  std::optional<SelectorPlace> movePlace;
  std::optional<std::u16string> renameTo;
  // Cancel is the default, so a question that a test did not expect leaves the rules alone.
  SelectorAnswer destinations = SelectorAnswer::Cancel;
  std::vector<std::string> asked;
  std::vector<SelectorNode*> selectedAtAsk;
  // Empty when the last check accepted the name, otherwise the message it refused with.
  std::optional<std::u16string> checkResult;
};

// The members build on each other in this order: the tree takes the registry, and the host takes
// the tree, registry and rules by reference. `dialogs` stands before `dialog`, so it outlives the
// page that uses it.
struct SelectorPageFixture : testing::Test {
  test::TempDir dir;
  test::ScriptedPrompt prompt;
  CRoomInfoArray rooms;
  CRoomInfoArray* previousRooms = nullptr;
  CMailSortList rules;
  CSelectorData tree{&rooms};
  SelectorPageHost host{tree, rooms, rules};
  MailboxTreeAccess* previousAccess = nullptr;
  test::RecordingControlCenterServices services;
  ControlCenterServices* previousServices = nullptr;
  ScriptedSelectorDialogs dialogs;
  AppSettings settings;
  std::unique_ptr<CTCCDialog> dialog;

  void SetUp() override {
    ASSERT_TRUE(SetDataFolder(dir.Path()));
    RegisterMailSortClasses();
    std::filesystem::create_directories(dir / "LOG");
    // Ids 1 to 3 are taken here, which makes 4 the first free id for the mailbox created later.
    rooms.GetRoom(1, true)->name = u"受信箱";
    rooms.GetRoom(2, true)->name = u"Archive";
    rooms.GetRoom(3, true)->name = u"Lists";
    auto rule = std::make_unique<CMailSortData>();
    // The destination is written in lower case while the mailbox is called Lists. The rename test
    // relies on the two being matched without regard to case.
    rule->destination = u"lists";
    rules.AddTail(*rule);
    previousRooms = SetRoomRegistry(&rooms);
    previousAccess = SetMailboxTreeAccess(&host);
    previousServices = SetControlCenterServices(&services);
    SetMailWindowSettings(MailWindowSettings{});
    ResetSettings(settings);
    std::vector<std::u16string> problems;
    // Mailbox 1 comes first, then the expanded folder Work with mailbox 3 inside, closed by "0",
    // and last mailbox 2 at the root level.
    tree.ReadLines(std::vector<std::u16string>{u"21", u"1Work\t1", u"23", u"0", u"22"}, problems);
    dialog = std::make_unique<CTCCDialog>(settings);
    SetControlCenterDialog(dialog.get());
    // From here on the page asks the script, so no command stops at a real wizard.
    Page().SetDialogs(&dialogs);
  }
  // The dialog is unhooked and destroyed first, while the tree access and registry it reads are
  // still installed.
  void TearDown() override {
    SetControlCenterDialog(nullptr);
    dialog.reset();
    SetControlCenterServices(previousServices);
    SetMailboxTreeAccess(previousAccess);
    SetRoomRegistry(previousRooms);
  }
  CSelectorTree& Page() const { return static_cast<CSelectorTree&>(*dialog->Page(0)); }
  // The indent is two spaces per level, so Lists inside Work, at level 2, is expected with four.
  std::vector<std::u16string> RowLabels() const {
    std::vector<std::u16string> labels;
    for (int row = 0; row < Page().GetRowCount(); ++row) {
      const TRCTRLITEM* item = Page().GetRowItem(row);
      labels.push_back(std::u16string(item->level * 2, u' ') +
                       static_cast<CSVTRNode*>(item->data)->GetName());
    }
    return labels;
  }
  // Looks only at the rows shown: a mailbox inside a collapsed folder gives -1, as does a deleted
  // one.
  int RowOf(std::u16string_view label) const {
    for (int row = 0; row < Page().GetRowCount(); ++row) {
      if (static_cast<CSVTRNode*>(Page().GetRowItem(row)->data)->GetName() == label) return row;
    }
    return -1;
  }
  // Replaces the whole selection and then calls SelectionHandling() once for all the rows, as they
  // were set directly. Each label must be on a visible row.
  void Select(std::initializer_list<std::u16string_view> labels) {
    for (int r = 0; r < Page().GetRowCount(); ++r) Page().SetRowSelected(r, false);
    for (const std::u16string_view label : labels) Page().SetRowSelected(RowOf(label), true);
    Page().SelectionHandling();
  }
  // Searches the tree and not the rows, so it also finds nodes inside collapsed folders. The
  // callback returns false at the first match to end the walk; the result is null when there is
  // none.
  SelectorNode* Node(std::u16string_view label) {
    SelectorNode* found = nullptr;
    WalkSelectorNodes(tree.Root(), [&](SelectorNode& node, size_t) {
      if (node.label == label) found = &node;
      return found == nullptr;
    });
    return found;
  }
  // Reads generation 0 of the tree file back from disk and cuts off the first line of its body,
  // leaving only the tree lines. "(none)" means that no valid file could be read.
  std::string SavedTree() const {
    const std::optional<std::string> body =
        ParseTextGeneration(test::ReadFileBytes(GenerationPath(dir / kSelectorFileName, 0)));
    if (!body) return "(none)";
    return body->substr(body->find('\n') + 1);
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const auto& asked : prompt.History()) texts.push_back(asked.kind + ": " + Utf16ToUtf8Lossy(asked.text));
    return texts;
  }
  // Expected messages go through the same conversion as the recorded ones, so both sides are
  // compared in one form.
  static std::string Utf16ToUtf8Lossy(const std::u16string& text) {
    return QString::fromStdU16String(text).toStdString();
  }
  // Builds the context menu for the current selection and returns the command ids of its enabled
  // entries in menu order. Separators are passed over because they carry no command.
  std::vector<uint32_t> EnabledItems() {
    QMenu* popup = Page().ShowContextMenu([this] {
      std::vector<uint32_t> items;
      Page().GetSelectedItems(items);
      return items;
    }());
    std::vector<uint32_t> ids;
    for (const QAction* action : popup->actions()) {
      if (!action->isSeparator() && action->isEnabled()) ids.push_back(action->data().toUInt());
    }
    return ids;
  }
};

TEST_F(SelectorPageFixture, ShowsTheTreeInItsOrderWithFoldersAsTheyWereLeft) {
  EXPECT_EQ(RowLabels(), (std::vector<std::u16string>{u"メールボックス一覧", u"  受信箱", u"  Work", u"    Lists",
                                                      u"  Archive"}));
  EXPECT_TRUE(Page().GetRowItem(RowOf(u"Work"))->flags & TRIF_NOMARKS) << "a folder row has no mark icons";
  EXPECT_FALSE(Page().GetRowItem(RowOf(u"Lists"))->flags & TRIF_NOMARKS);
  // The node behind a row is the page's own, so this checks that it leads back to the very same
  // node in the tree.
  EXPECT_EQ(Page().SourceOf(static_cast<CSVTRNode*>(Page().GetRowItem(RowOf(u"Work"))->data)), Node(u"Work"));

  // A collapsed folder stays collapsed through a rebuild, and the tree
  // keeps it for the file.
  ASSERT_EQ(Page().Collapse(RowOf(u"Work")), 1);
  // This notice makes the page rebuild its rows from the tree.
  dialog->Notify(kTCCRoomsChanged);
  EXPECT_EQ(RowOf(u"Lists"), -1);
  EXPECT_FALSE(Node(u"Work")->expanded);
  EXPECT_NE(tree.FormatText().find(u"1Work\t0\n"), std::u16string::npos) << "written collapsed";
}

TEST_F(SelectorPageFixture, MenusOfferWhatTheSelectionAllows) {
  struct Case {
    const char* name;
    std::vector<std::u16string_view> selected;
    std::vector<uint32_t> enabled;
  };
  // Open needs a single mailbox and Rename a single row other than the root. Expand Below is there
  // for the root and a folder but not for mailboxes, and the root can be neither moved nor
  // deleted.
  const Case cases[] = {
      {"nothing", {}, {kCmdTCCNewMailbox, kCmdTCCNewFolder, kCmdTCCNewReservation, kCmdTCCCollapseAll, kCmdTCCProperties}},
      {"the root",
       {u"メールボックス一覧"},
       {kCmdTCCNewMailbox, kCmdTCCNewFolder, kCmdTCCNewReservation, kCmdTCCSearch, kCmdTCCExpandBelow,
        kCmdTCCCollapseAll, kCmdTCCProperties}},
      {"a mailbox",
       {u"Archive"},
       {kCmdTCCOpen, kCmdTCCNewMailbox, kCmdTCCNewFolder, kCmdTCCRename, kCmdTCCMoveMailbox, kCmdTCCDelete,
        kCmdTCCNewReservation, kCmdTCCSearch, kCmdTCCCollapseAll, kCmdTCCProperties}},
      {"an expanded folder",
       {u"Work"},
       {kCmdTCCNewMailbox, kCmdTCCNewFolder, kCmdTCCRename, kCmdTCCMoveMailbox, kCmdTCCDelete, kCmdTCCNewReservation,
        kCmdTCCSearch, kCmdTCCExpandBelow, kCmdTCCCollapseAll, kCmdTCCProperties}},
      {"two rows",
       {u"Archive", u"受信箱"},
       {kCmdTCCNewMailbox, kCmdTCCNewFolder, kCmdTCCMoveMailbox, kCmdTCCDelete, kCmdTCCNewReservation, kCmdTCCSearch,
        kCmdTCCCollapseAll, kCmdTCCProperties}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int r = 0; r < Page().GetRowCount(); ++r) Page().SetRowSelected(r, false);
    for (const std::u16string_view label : c.selected) Page().SetRowSelected(RowOf(label), true);
    std::vector<uint32_t> got = EnabledItems();
    std::vector<uint32_t> want = c.enabled;
    // Both lists are sorted, so the cases state which items are enabled and not where they stand
    // in the menu.
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
  }
}

TEST_F(SelectorPageFixture, EditsFromTheCommandsLeaveTheExpectedFiles) {
  // A new folder under the root, selected when it appears.
  Select({u"メールボックス一覧"});
  dialogs.newNodes.push_back({u"Clients", {&tree.Root(), TreeInsertPosition::Child}});
  Page().OnPageCommand(kCmdTCCNewFolder);
  // The folder is added as the last child of the root, saved as collapsed and closed by its own
  // "0".
  EXPECT_EQ(SavedTree(), "21\n1Work\t1\n23\n0\n22\n1Clients\t0\n0\n");
  ASSERT_GE(RowOf(u"Clients"), 0);
  EXPECT_TRUE(Page().GetRowItem(RowOf(u"Clients"))->flags & TRIF_SELECTED);
  EXPECT_EQ(dialogs.checkResult, std::nullopt);

  // A new mailbox into it: the first free id, announced like a folder.
  host.calls.clear();
  dialogs.newNodes.push_back({u"Acme", {Node(u"Clients"), TreeInsertPosition::Child}});
  Page().OnPageCommand(kCmdTCCNewMailbox);
  // The mailbox goes in as "24" between the folder's line and its "0". The folder's flag is still
  // 0 in this file, although the page opens the folder to reveal the new row.
  EXPECT_EQ(SavedTree(), "21\n1Work\t1\n23\n0\n22\n1Clients\t0\n24\n0\n");
  // The 4 here is the kind of notice, not the new mailbox's id, which happens to be the same
  // number.
  EXPECT_EQ(host.calls, std::vector<std::string>{"notify 4"});
  ASSERT_NE(rooms.GetRoom(4, false), nullptr);
  EXPECT_EQ(rooms.GetRoom(4, false)->name, u"Acme");
  EXPECT_TRUE(Page().GetRowItem(RowOf(u"Acme"))->flags & TRIF_SELECTED) << "revealed inside its folder";
  EXPECT_TRUE(Node(u"Clients")->expanded) << "the reveal opened the folder, which the next save keeps";

  // A name another mailbox has, in another case, is refused by the check.
  dialogs.newNodes.push_back({u"ARCHIVE", {&tree.Root(), TreeInsertPosition::Child}});
  Page().OnPageCommand(kCmdTCCNewMailbox);
  // The script hands the name over in spite of the refusal, but no such mailbox turns up in the
  // tree saved further down.
  EXPECT_EQ(dialogs.checkResult, std::u16string(kNameTakenMessage));

  // Rename of a sorting destination: Yes renames the rule too.
  Select({u"Lists"});
  dialogs.renameTo = u"Mailing lists";
  dialogs.destinations = SelectorAnswer::Yes;
  host.calls.clear();
  Page().OnPageCommand(kCmdTCCRename);
  EXPECT_EQ(dialogs.asked.back(), "destinations");
  EXPECT_EQ(rules.Rules()[0]->destination, u"Mailing lists");
  EXPECT_EQ(rooms.GetRoom(3, false)->name, u"Mailing lists");
  // The rules are saved before the mailbox is retitled and the page told, and this order is part
  // of what is checked.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"save rules", "retitle 3", "notify 4"}));
  EXPECT_GE(RowOf(u"Mailing lists"), 0);

  // Cancel at the question changes nothing.
  dialogs.renameTo = u"Other";
  dialogs.destinations = SelectorAnswer::Cancel;
  // The dialog does return the name Other, so it is the Cancel at the second question that keeps
  // the old one.
  Page().OnPageCommand(kCmdTCCRename);
  EXPECT_EQ(rooms.GetRoom(3, false)->name, u"Mailing lists");

  // Deleting the folder takes its mailbox after an OK.
  Select({u"Clients"});
  prompt.Answer(true);
  Page().OnPageCommand(kCmdTCCDelete);
  // The folder's line, the "24" inside it and the closing "0" are all gone, which leaves the tree
  // as it was at the start.
  EXPECT_EQ(SavedTree(), "21\n1Work\t1\n23\n0\n22\n");
  EXPECT_EQ(rooms.GetRoom(4, false), nullptr);
  EXPECT_EQ(RowOf(u"Clients"), -1);
  ASSERT_FALSE(prompt.History().empty());
  EXPECT_EQ(prompt.History().back().kind, "okcancel");
  // The question counts what will go: one folder and one mail window.
  EXPECT_NE(prompt.History().back().text.find(u"1個のフォルダと1個のメールウィンドウ"), std::u16string::npos);
  EXPECT_EQ(host.holds, 0) << "the timer hold ends with the command";
}

TEST_F(SelectorPageFixture, MoveCarriesASelectedFolderWithEverythingBelowIt) {
  // The folder is collapsed first, so its mailbox has no row and can join the selection only
  // through the folder.
  ASSERT_EQ(Page().Collapse(RowOf(u"Work")), 1);
  Select({u"Work"});
  dialogs.movePlace = SelectorPlace{Node(u"Archive"), TreeInsertPosition::After};
  Page().OnPageCommand(kCmdTCCMoveMailbox);
  ASSERT_EQ(dialogs.selectedAtAsk.size(), 2u) << "the selection took the folder's mailbox along";
  // The three lines of Work, from its name to its "0", move as one block behind mailbox 2. The
  // file has the folder as expanded although its row was collapsed beforehand.
  EXPECT_EQ(SavedTree(), "21\n22\n1Work\t1\n23\n0\n");
  EXPECT_TRUE(Page().GetRowItem(RowOf(u"Work"))->flags & TRIF_SELECTED);

  // Into its own subtree is refused and told; nothing moves.
  Select({u"Work"});
  // Lists lies inside Work, so a place before it would put the folder into itself.
  dialogs.movePlace = SelectorPlace{Node(u"Lists"), TreeInsertPosition::Before};
  Page().OnPageCommand(kCmdTCCMoveMailbox);
  EXPECT_EQ(SavedTree(), "21\n22\n1Work\t1\n23\n0\n");
  EXPECT_EQ(Messages().back(), "message: " + Utf16ToUtf8Lossy(kIntoOwnSubtreeMessage));
}

TEST_F(SelectorPageFixture, RefusalsAreToldAndAskNothingFurther) {
  struct Case {
    const char* name;
    std::u16string_view selected;
    uint32_t command;
    bool accessRunning;
    std::u16string message;
  };
  // The first two cases are refused because of what is selected, the other two because an access
  // is running while the selection itself would be fine.
  const Case cases[] = {
      {"rename the root", u"メールボックス一覧", kCmdTCCRename, false, kRootNotRenamedMessage},
      {"delete the root", u"メールボックス一覧", kCmdTCCDelete, false, kRootNotDeletedMessage},
      {"delete during an access", u"Archive", kCmdTCCDelete, true, kTreeBusyWithAccessMessage},
      {"move during an access", u"Archive", kCmdTCCMoveMailbox, true, kTreeBusyWithAccessMessage},
  };
  const std::u16string before = tree.FormatText();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, so the root cases run with no access going on and can only be
    // refused for the root's sake.
    host.accessRunning = c.accessRunning;
    dialogs.asked.clear();
    Select({c.selected});
    // The command is sent straight to the page. The menu does not offer Rename or Delete for the
    // root, so the page must refuse them by itself.
    Page().OnPageCommand(c.command);
    EXPECT_EQ(Messages().back(), "message: " + Utf16ToUtf8Lossy(c.message));
    EXPECT_TRUE(dialogs.asked.empty());
    EXPECT_EQ(prompt.History().back().kind, "message") << "no confirmation was asked";
  }
  EXPECT_EQ(tree.FormatText(), before);
  // The fixture reads its tree from lines and never saves it, so the file could exist only if one
  // of the refused commands had written it.
  EXPECT_FALSE(std::filesystem::exists(GenerationPath(dir / kSelectorFileName, 0))) << "nothing was written";
}

}  // namespace
}  // namespace taruvo

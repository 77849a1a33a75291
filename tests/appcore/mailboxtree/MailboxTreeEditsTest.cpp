// The mailbox tree's edits over a real data folder: a scripted sequence of
// new folder, new mailbox, move, rename and delete with the files each
// leaves, the counts of a delete, every refusal, a store still held, and a
// data folder that cannot be written.
#include "appcore/mailboxtree/MailboxTreeEdits.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "appcore/mailboxtree/MailboxTreeHost.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GenerationFrames.h"
#include "platform/services/SecretStore.h"
#include "platform/text/WideText.h"
#include "sort/rules/CMailSortList.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/files/DataFolder.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "tests/support/Unprivileged.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"

namespace taruvo {
namespace {

using test::TempDir;

// Writes down the calls it gets, with their arguments, in one list, so a test can compare their
// order as well as their presence. The rules and accounts are really saved, which lets tests read
// them back from disk. It keeps references to both lists, so they must outlive it.
class RecordingTreeHost final : public MailboxTreeHost {
 public:
  RecordingTreeHost(CMailSortList& rules, CAccountArray& accounts, std::filesystem::path folder)
      : m_rules(rules), m_accounts(accounts), m_folder(std::move(folder)) {}
  // A plain query that leaves no trace in calls.
  bool AccessRunning() const override { return accessRunning; }
  void NotifyControlCenter(uint32_t kind) override { calls.push_back("notify " + std::to_string(kind)); }
  void RetitleRoom(uint32_t roomId) override { calls.push_back("retitle " + std::to_string(roomId)); }
  void CloseRoomWindows(const std::filesystem::path& indexPath) override { calls.push_back("close " + indexPath.string()); }
  void ForgetRoom(uint32_t roomId) override { calls.push_back("forget " + std::to_string(roomId)); }
  // Only noted: nothing is written, and it never fails.
  bool SaveAll() override {
    calls.push_back("save all");
    return true;
  }
  Outcome SaveSortRules() override {
    // The call is noted before the save is tried, so a failed save would show in the list too.
    calls.push_back("save rules");
    if (!CMailSortList::Save(m_folder, m_rules)) return Failure{m_folder / kMailSortFileName, u" 書き込めません。"};
    return {};
  }
  Outcome SaveAccounts() override {
    calls.push_back("save accounts");
    // Secrets go to a store in memory, so the tests leave the system's own secret store alone.
    if (!m_accounts.Save(m_folder, m_secrets)) return Failure{m_folder / "ACCOUNT.DAT", u" 書き込めません。"};
    return {};
  }

  // Set by a test to act as if an access were running.
  bool accessRunning = false;
  std::vector<std::string> calls;

 private:
  CMailSortList& m_rules;
  CAccountArray& m_accounts;
  std::filesystem::path m_folder;
  MemorySecretStore m_secrets;
};

// Two rooms, one sort rule and one account over a temporary data folder. SetUp saves none of them,
// so a file found later was written by an edit or by the test itself.
class MailboxTreeEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    RegisterMailSortClasses();
    std::filesystem::create_directories(m_dir / "LOG");
    m_rooms.GetRoom(1, true)->name = u"受信箱";
    m_rooms.GetRoom(2, true)->name = u"Archive";
    // The rule says "projects" and the account "PROJECTS", while the tests name the mailbox
    // "Projects". Finding both needs a comparison without regard to case.
    auto rule = std::make_unique<CMailSortData>();
    rule->destination = u"projects";
    m_rules.AddTail(*rule);
    auto account = std::make_unique<CAccountData>();
    account->Title = u"home";
    account->DefSortDest = u"PROJECTS";
    m_accounts.Add(std::move(account));
  }

  // The tree as SELECTOR.DAT holds it, without the comment line.
  std::string SavedTree() const {
    const std::optional<std::string> body =
        ParseTextGeneration(test::ReadFileBytes(GenerationPath(m_dir / kSelectorFileName, 0)));
    // The text cannot be mistaken for a tree, so a missing or damaged file differs from an empty
    // tree.
    if (!body) return "(none)";
    const size_t firstLine = body->find('\n');
    // The cut also takes the byte order mark, which stands on the first line. Without any line
    // end, npos + 1 wraps to 0 and the whole body is returned.
    return body->substr(firstLine + 1);
  }
  std::vector<std::string> LogFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir / "LOG")) names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order, and the callers compare the list as a whole.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Sets the tree in memory without saving it. Rooms the lines leave out are not added, unlike
  // with Load, and the problems found are thrown away.
  void ReadTree(std::vector<std::u16string> lines) {
    std::vector<std::u16string> problems;
    m_tree.ReadLines(lines, problems);
  }
  // The pointer does not own the node, and an index past the end throws.
  SelectorNode* Child(SelectorNode& node, size_t index) { return node.children.at(index).get(); }

  TempDir m_dir;
  test::ScriptedPrompt m_prompt;
  CRoomInfoArray m_rooms;
  CMailSortList m_rules;
  CAccountArray m_accounts;
  // The order of these members counts: the tree, the host and the edits refer to members declared
  // above them, so those are built first and destroyed last.
  CSelectorData m_tree{&m_rooms};
  RecordingTreeHost m_host{m_rules, m_accounts, m_dir.Path()};
  MailboxTreeEdits m_edits{m_tree, m_rooms, &m_rules, &m_accounts, m_host};
};

TEST_F(MailboxTreeEditsTest, AScriptedSequenceLeavesTheExpectedFiles) {
  (void)m_tree.Load(m_dir.Path());
  // This file belongs to mailbox 1, which no step touches, so it must still be there after the
  // delete at the end.
  test::WriteFileBytes(m_dir / "LOG/L0000001.DAT", "inbox");
  SelectorNode& root = m_tree.Root();

  SelectorNode* folder = nullptr;
  ASSERT_TRUE(m_edits.NewFolder(u"仕事", root, TreeInsertPosition::Child, &folder));
  // No tree file existed, so Load took 21 and 22 from the registry. The new folder goes after
  // them, and the edit itself has written the file.
  EXPECT_EQ(SavedTree(), "21\n22\n1仕事\t0\n0\n");

  SelectorNode* mailbox = nullptr;
  // Child 1 of the root is mailbox 2, so the new one lands between it and the folder. Its number
  // is 3, as 1 and 2 are in use.
  ASSERT_TRUE(m_edits.NewMailbox(u"Projects", *Child(root, 1), TreeInsertPosition::After, &mailbox));
  EXPECT_EQ(mailbox->roomId, 3u);
  EXPECT_EQ(SavedTree(), "21\n22\n23\n1仕事\t0\n0\n");
  // A second list is filled from disk, because m_rooms would show the new room even if nothing had
  // been saved.
  CRoomInfoArray reread;
  (void)reread.Load();
  ASSERT_NE(reread.GetRoom(3, false), nullptr);
  EXPECT_EQ(reread.GetRoom(3, false)->name, u"Projects");
  test::WriteFileBytes(m_dir / "LOG/L0000003.DAT", "projects");
  test::WriteFileBytes(m_dir / "LOG/L0000003.IDX", "index");

  // Both pointers are used again further down, so a move has to carry the nodes along and not
  // rebuild them.
  ASSERT_TRUE(m_edits.Move({mailbox}, *folder, TreeInsertPosition::Child));
  EXPECT_EQ(SavedTree(), "21\n22\n1仕事\t0\n23\n0\n");

  // Yes: the rule and the account that name the mailbox (in any case) follow.
  EXPECT_TRUE(m_edits.RenameTouchesDestinations(*mailbox, u"Plans"));
  m_host.calls.clear();
  // The last argument is the answer to the question whether the destinations follow.
  // RenameTouchesDestinations tells beforehand whether there is anything to follow.
  ASSERT_TRUE(m_edits.Rename(*mailbox, u"Plans", true));
  EXPECT_EQ(m_rules.Rules()[0]->destination, u"Plans");
  std::unique_ptr<CMailSortList> rules = CMailSortList::Load(m_dir.Path());
  ASSERT_EQ(rules->GetCount(), 1u);
  EXPECT_EQ(rules->Rules()[0]->destination, u"Plans");
  CAccountArray accounts;
  MemorySecretStore secrets;
  ASSERT_TRUE(accounts.Load(m_dir.Path(), secrets));
  EXPECT_EQ(accounts.Accounts.at(0)->DefSortDest, u"Plans");
  // The destinations are saved first; the window title and the notice come after them.
  EXPECT_EQ(m_host.calls, (std::vector<std::string>{"save rules", "save accounts", "retitle 3", "notify 4"}));

  // No: only the mailbox's name changes.
  ASSERT_TRUE(m_edits.Rename(*mailbox, u"Ideas", false));
  // The rule goes on naming "Plans", although no mailbox has that name any longer.
  EXPECT_EQ(m_rules.Rules()[0]->destination, u"Plans");
  EXPECT_EQ(CMailSortList::Load(m_dir.Path())->Rules()[0]->destination, u"Plans");
  (void)reread.Load();
  EXPECT_EQ(reread.GetRoom(3, false)->name, u"Ideas");
  EXPECT_EQ(m_tree.FindRoom(3)->label, u"Ideas");

  const DeleteCount count = m_edits.CountForDelete({folder});
  EXPECT_EQ(count.folders, 1);
  EXPECT_EQ(count.mailboxes, 1);
  m_host.calls.clear();
  // The selection holds only the folder; mailbox 3 goes because it lies inside.
  ASSERT_TRUE(m_edits.Delete({folder}));
  EXPECT_EQ(SavedTree(), "21\n22\n");
  (void)reread.Load();
  EXPECT_EQ(reread.GetRoom(3, false), nullptr);
  EXPECT_EQ(m_rooms.GetRoom(3, false), nullptr);
  EXPECT_EQ(LogFiles(), (std::vector<std::string>{"L0000001.DAT"}));
  // Windows are closed first, since an open one could still hold the mailbox's store. The room is
  // forgotten only after the notices, and the full save comes last.
  EXPECT_EQ(m_host.calls,
            (std::vector<std::string>{"close LOG/L0000003.IDX", "notify 4", "notify 6", "forget 3", "save all"}));
}

TEST_F(MailboxTreeEditsTest, DeletingAnOuterFolderCountsWhatLiesBelowIt) {
  m_rooms.GetRoom(5, true)->name = u"five";
  // The outer folder holds only the inner one, which holds mailboxes 1 and 2. Mailbox 5 stands at
  // the root and must survive.
  ReadTree({u"1外\t1", u"1内\t0", u"21", u"22", u"0", u"0", u"25"});
  SelectorNode* outer = Child(m_tree.Root(), 0);
  // The inner folder selected as well is counted once.
  const DeleteCount count = m_edits.CountForDelete({outer, Child(*outer, 0)});
  EXPECT_EQ(count.folders, 2);
  EXPECT_EQ(count.mailboxes, 2);
  // The sentence on mailboxes and the warning about lost logs appear because mailboxes are
  // counted. With folders alone the short form below is used, and with nothing counted there is no
  // question.
  EXPECT_EQ(MailboxTreeEdits::DeleteQuestion(count),
            u"選択された2個のフォルダと2個のメールウィンドウを削除します。フォルダの下のメールウィンドウはすべて削除されます。"
            u"メールのログも削除されます。よろしいですか？\r\n\r\n注意：削除したログは復活できません。");
  EXPECT_EQ(MailboxTreeEdits::DeleteQuestion({1, 0}), u"選択された1個のフォルダを削除します。よろしいですか？");
  EXPECT_EQ(MailboxTreeEdits::DeleteQuestion({0, 0}), std::nullopt);
  ASSERT_TRUE(m_edits.Delete({outer}));
  EXPECT_EQ(SavedTree(), "25\n");
  EXPECT_EQ(m_rooms.GetRoom(1, false), nullptr);
  EXPECT_EQ(m_rooms.GetRoom(2, false), nullptr);
}

TEST_F(MailboxTreeEditsTest, RefusalsChangeNothing) {
  // Folder A holds B, B holds mailbox 1, and mailbox 2 stands beside A. Nothing is saved here, so
  // a tree file found at the end would come from a refused edit.
  ReadTree({u"1A\t1", u"1B\t0", u"21", u"0", u"0", u"22"});
  SelectorNode& root = m_tree.Root();
  SelectorNode* a = Child(root, 0);
  SelectorNode* b = Child(*a, 0);
  SelectorNode* archive = Child(root, 1);
  struct Case {
    const char* name;
    // Wrapped in a function so that the edit runs inside the loop, after the access flag for its
    // case is set.
    std::function<Outcome()> edit;
    std::u16string message;
    bool access = false;
  };
  const Case kCases[] = {
      {"the root keeps its name", [&] { return m_edits.Rename(root, u"x", false); }, kRootNotRenamedMessage},
      {"an empty name", [&] { return m_edits.Rename(*a, u"", false); }, kNameMissingMessage},
      {"a tab in a folder name", [&] { return m_edits.NewFolder(u"a\tb", root, TreeInsertPosition::Child); },
       kNameControlCharacterMessage},
      {"a line end in a mailbox name", [&] { return m_edits.NewMailbox(u"a\nb", root, TreeInsertPosition::Child); },
       kNameControlCharacterMessage},
      {"a mailbox name taken in another case", [&] { return m_edits.NewMailbox(u"ARCHIVE", root, TreeInsertPosition::Child); },
       kNameTakenMessage},
      {"a rename onto another mailbox's name", [&] { return m_edits.Rename(*archive, u"受信箱", false); }, kNameTakenMessage},
      {"nothing goes beside the root", [&] { return m_edits.NewFolder(u"x", root, TreeInsertPosition::Before); },
       kBesideRootMessage},
      {"a move beside the root never deletes", [&] { return m_edits.Move({archive}, root, TreeInsertPosition::After); },
       kBesideRootMessage},
      {"nothing goes under a mailbox", [&] { return m_edits.Move({b}, *archive, TreeInsertPosition::Child); },
       kUnderMailboxMessage},
      {"a folder into its own subtree", [&] { return m_edits.Move({a}, *b, TreeInsertPosition::Child); },
       kIntoOwnSubtreeMessage},
      {"a folder beside itself", [&] { return m_edits.Move({a}, *a, TreeInsertPosition::After); }, kIntoOwnSubtreeMessage},
      {"the root is not deleted", [&] { return m_edits.Delete({&root, a}); }, kRootNotDeletedMessage},
      {"no move during an access", [&] { return m_edits.Move({archive}, *a, TreeInsertPosition::Child); },
       u"通信中はこの操作はできません。", true},
      {"no delete during an access", [&] { return m_edits.Delete({archive}); }, u"通信中はこの操作はできません。", true},
  };
  // All the cases share one tree and one room list, so an edit that got through would also spoil
  // the comparisons after it.
  const std::u16string tree = m_tree.FormatText();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Set anew for each case, or the flag of one would leak into the next.
    m_host.accessRunning = c.access;
    const Outcome outcome = c.edit();
    ASSERT_FALSE(outcome);
    // The exact message matters: it shows that the edit was refused for the reason the case names,
    // not for another.
    EXPECT_EQ(outcome.Error().Message(), c.message);
    EXPECT_EQ(m_tree.FormatText(), tree);
    EXPECT_EQ(m_rooms.size(), 2u);
  }
  // A refusal comes before any work: even the windows of the mailbox that was to be deleted stay
  // open.
  EXPECT_TRUE(m_host.calls.empty());
  EXPECT_FALSE(std::filesystem::exists(GenerationPath(m_dir / kSelectorFileName, 0)));
}

// A new mailbox needs no name, as a room's name is empty by default; only a
// name in use is refused, the empty one too once a room has it.
TEST_F(MailboxTreeEditsTest, ANewMailboxMayHaveNoName) {
  (void)m_tree.Load(m_dir.Path());
  SelectorNode& root = m_tree.Root();
  SelectorNode* mailbox = nullptr;
  // An empty optional means that the name may be used; otherwise it holds the message of the
  // refusal.
  EXPECT_FALSE(m_edits.CheckMailboxName(u"", 0));
  ASSERT_TRUE(m_edits.NewMailbox(u"", root, TreeInsertPosition::Child, &mailbox));
  ASSERT_NE(mailbox, nullptr);
  ASSERT_NE(m_rooms.GetRoom(mailbox->roomId, false), nullptr);
  EXPECT_EQ(m_rooms.GetRoom(mailbox->roomId, false)->name, u"");
  const Outcome second = m_edits.NewMailbox(u"", root, TreeInsertPosition::Child);
  ASSERT_FALSE(second);
  EXPECT_EQ(second.Error().Message(), kNameTakenMessage);
}

// Sorting finds a mailbox by name whatever the letter case: a second name
// differing only in case would never receive its mail, so it is refused.
TEST_F(MailboxTreeEditsTest, ANewMailboxNameTakenInAnotherCaseIsRefused) {
  (void)m_tree.Load(m_dir.Path());
  ASSERT_TRUE(m_edits.NewMailbox(u"Work", m_tree.Root(), TreeInsertPosition::Child));
  EXPECT_EQ(m_edits.CheckMailboxName(u"work", 0), std::optional<std::u16string>(kNameTakenMessage));
  EXPECT_EQ(m_edits.CheckMailboxName(u"WORK", 0), std::optional<std::u16string>(kNameTakenMessage));
  // One more letter is enough, so the whole name is compared and not just its beginning.
  EXPECT_FALSE(m_edits.CheckMailboxName(u"Works", 0));
}

TEST_F(MailboxTreeEditsTest, ARenameDuringAnAccessRenamesTheDestinationsToo) {
  // The access never reads the rules' or the accounts' destinations: the
  // import after it sorts with what they name then.
  m_rooms.GetRoom(3, true)->name = u"Projects";
  // Rooms 1 and 2 exist but are not listed, so child 0 of the root is mailbox 3.
  ReadTree({u"23"});
  SelectorNode* projects = Child(m_tree.Root(), 0);
  // With this flag a move or a delete is refused; a rename has to go through.
  m_host.accessRunning = true;
  ASSERT_TRUE(m_edits.Rename(*projects, u"Plans", true));
  EXPECT_EQ(projects->label, u"Plans");
  EXPECT_EQ(m_rules.Rules()[0]->destination, u"Plans");
  EXPECT_EQ(m_accounts.Accounts[0]->DefSortDest, u"Plans");
  // The name is in use in another case, but by this very room. Counting it as taken would make it
  // impossible to change the case of a name.
  ASSERT_TRUE(m_edits.Rename(*projects, u"PLANS", false)) << "a change of case is the room's own name";
  EXPECT_EQ(m_rooms.GetRoom(3, false)->name, u"PLANS");
  EXPECT_EQ(m_rules.Rules()[0]->destination, u"Plans");
}

TEST_F(MailboxTreeEditsTest, ADeleteWaitsWhileAStoreIsStillHeld) {
  ReadTree({u"21", u"22"});
  SelectorNode* archive = Child(m_tree.Root(), 1);
  // This handle plays a search that still has the index of mailbox 2 open.
  std::unique_ptr<CDemmandLoadHandle> search = OpenRoomIndex(*m_rooms.GetRoom(2, false));
  ASSERT_NE(search, nullptr);
  const Outcome refused = m_edits.Delete({archive});
  ASSERT_FALSE(refused);
  EXPECT_NE(refused.Error().Message().find(u"Archive"), std::u16string::npos);
  EXPECT_NE(m_rooms.GetRoom(2, false), nullptr);
  EXPECT_EQ(m_tree.MailboxCount(), 2u);
  // The windows are closed before the store is tested, as they may be what holds it. The refusal
  // then stops the rest: no notice, no forgetting and no save.
  EXPECT_EQ(m_host.calls, (std::vector<std::string>{"close LOG/L0000002.IDX"}));
  // The store is free as soon as the handle goes, and the same delete succeeds without further
  // preparation.
  search.reset();
  ASSERT_TRUE(m_edits.Delete({archive}));
  EXPECT_EQ(m_rooms.GetRoom(2, false), nullptr);
}

// A store kept only because its last save failed holds nobody's work: the
// mailbox the person deletes goes, and its unsaved store with it, so that
// no later mailbox of that number finds it.
TEST_F(MailboxTreeEditsTest, ADeleteTakesAStoreKeptOnlyByItsFailedSave) {
  ReadTree({u"21", u"22"});
  SelectorNode* archive = Child(m_tree.Root(), 1);
  const std::filesystem::path blocker = m_dir / "LOG/L0000002.IDX.tmp";
  {
    std::unique_ptr<CDemmandLoadHandle> changed = OpenRoomIndex(*m_rooms.GetRoom(2, false));
    ASSERT_NE(changed, nullptr);
    // Locking for exclusive use is what gives Release something to save; nothing else is changed
    // here.
    ASSERT_TRUE(changed->Lock(CDemmandLoadHandle::LockMode::Exclusive));
    changed->Unlock(0);
    // The index cannot be written: a folder has the name of its new file.
    std::filesystem::create_directory(blocker);
    ASSERT_FALSE(changed->Release());
  }
  // The handle is gone but its store is still loaded, because its changes did not reach the disk.
  ASSERT_EQ(LoadedObjectCount(), 1u);
  // From here on a save would succeed. An empty LOG folder at the end therefore shows that the
  // delete dropped the store and did not write it on the way out.
  std::filesystem::remove(blocker);
  ASSERT_TRUE(m_edits.Delete({archive}));
  EXPECT_EQ(m_rooms.GetRoom(2, false), nullptr);
  EXPECT_EQ(m_tree.MailboxCount(), 1u);
  // A store left loaded could be found again by a later mailbox with the same number.
  EXPECT_EQ(LoadedObjectCount(), 0u);
  EXPECT_EQ(LogFiles(), std::vector<std::string>{}) << "the dropped store wrote nothing";
}

TEST_F(MailboxTreeEditsTest, AWriteProtectedDataFolderReportsAndChangesNothing) {
  (void)m_tree.Load(m_dir.Path());
  const std::filesystem::path folder = m_dir.Path();
  test::WriteFileBytes(folder / "LOG/L0000002.DAT", "archive");
  test::RunUnprivileged(folder, [&] {
    // A folder that takes no new file (the owner could make a file of its
    // own writable again, so none of the files is there).
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      // The check spares the LOG folder, whose store file is needed below.
      if (entry.is_regular_file()) std::filesystem::remove(entry.path());
    }
    ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
    ASSERT_EQ(::chmod((folder / "LOG").c_str(), 0500), 0);
    const std::u16string before = m_tree.FormatText();
    SelectorNode& root = m_tree.Root();
    // All four edits are tried while the folders are closed, and their outcomes are kept. The
    // modes are restored before any check, because a failing ASSERT would leave the lambda with
    // the folders still protected.
    const Outcome folderMade = m_edits.NewFolder(u"F", root, TreeInsertPosition::Child);
    const Outcome mailboxMade = m_edits.NewMailbox(u"M", root, TreeInsertPosition::Child);
    const Outcome renamed = m_edits.Rename(*Child(root, 1), u"Old", false);
    const Outcome deleted = m_edits.Delete({Child(root, 1)});
    (void)::chmod((folder / "LOG").c_str(), 0700);
    (void)::chmod(folder.c_str(), 0700);
    const std::pair<const char*, const Outcome*> kOutcomes[] = {
        {"new folder", &folderMade}, {"new mailbox", &mailboxMade}, {"rename", &renamed}, {"delete", &deleted}};
    for (const auto& [name, outcome] : kOutcomes) {
      SCOPED_TRACE(name);
      ASSERT_FALSE(*outcome);
      // The error names the room list's file for each edit, even for a new folder, and not the
      // tree's file.
      EXPECT_EQ(outcome->Error().Message(), WideFromPath(folder / kRoomInfoFileName) + u" 書き込めません。");
    }
    // The edits have to undo what they changed in memory, or the program would show a tree and
    // names that the disk does not have.
    EXPECT_EQ(m_tree.FormatText(), before);
    EXPECT_EQ(m_rooms.size(), 2u);
    EXPECT_EQ(m_rooms.GetRoom(2, false)->name, u"Archive");
    EXPECT_FALSE(AnyGenerationExists(folder / kSelectorFileName));
    EXPECT_FALSE(AnyGenerationExists(folder / kRoomInfoFileName));
    // The store file goes only once the delete has been saved. Removing it sooner would lose the
    // mail of a mailbox that stays.
    EXPECT_TRUE(std::filesystem::exists(folder / "LOG/L0000002.DAT"));
    // The single call comes from the delete, which closes the windows before it tries to save. The
    // other three edits fail without reaching the host.
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"close LOG/L0000002.IDX"}));
  });
}

}  // namespace
}  // namespace taruvo

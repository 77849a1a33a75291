// The commands on the selected articles over a real data folder with a
// receiving room and two mailboxes filled by the store's own import: each
// leaves the expected index and log on disk, a move is refused below the
// free-space figure and is all or nothing, and a mover killed at any step
// loses no mail.
#include "ui/articles/ArticleCommands.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <QApplication>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "foundation/files/CXXFile.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/KillPoints.h"
#include "store/files/StoreReport.h"
#include "store/import/ArticleMoves.h"
#include "store/import/DuplicateProgress.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/services/StoreClock.h"
#include "tests/support/KillInChild.h"
#include "tests/support/MemoryProgressSink.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"
#include "ui/mailwindow/BrowseHistoryRecorder.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/reading/CLowerView.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

// Runs the article commands on a store in a temporary folder: a receiving room and two mailboxes,
// with mails that enter as queue files and are imported when the receiving room is opened. A
// scripted host and prompt give the user's answers, so a test sets those first, selects rows and
// then runs a command. Results are checked in the windows and, usually after the window is closed,
// in the index and log through a separate store. Locks matter throughout: a shared hold on a
// mailbox by one document refuses the exclusive lock another needs, so each LockStore is paired
// with an UnlockStore.
constexpr uint32_t kSaveRoom = 2;
constexpr uint32_t kOtherRoom = 3;

// A scripted host: the answers of the dialogs, and what it was asked.
class ScriptedCommandHost final : public ArticleCommandHost {
 public:
  bool accessRunning = false;
  // The default is the largest 64-bit value, so space is no obstacle unless a test says so. An
  // empty value means that the free space could not be measured.
  std::optional<uint64_t> freeBytes = ~uint64_t{0};
  // An index into the offered names, where 0 is the first mailbox. An empty value is a cancelled
  // dialog.
  std::optional<size_t> moveTarget = 0;
  std::optional<SelectMarkedChoice> marked;
  Answer keepNames = Answer::No;
  bool deleteDuplicates = false;
  std::vector<std::u16string> offeredTargets;
  // Stays empty until a result is shown, which lets a test tell a refused search from one that
  // found zero copies.
  std::optional<size_t> duplicatesFound;
  int holds = 0;

  bool AccessRunning() override { return accessRunning; }
  // The int has no meaning: the command just needs a non-null handle to keep. The count records
  // how often a hold was taken, not when it was let go.
  std::shared_ptr<void> HoldTimerAccess() override {
    ++holds;
    return std::make_shared<int>(0);
  }
  std::optional<uint64_t> FreeBytes(const fs::path&) override { return freeBytes; }
  std::optional<size_t> ChooseMoveTarget(const std::vector<std::u16string>& names) override {
    // Recorded before answering, so a test sees the offered names even when the dialog is
    // cancelled.
    offeredTargets = names;
    return moveTarget;
  }
  Answer YesNoCancel(std::u16string_view) override { return keepNames; }
  bool ChooseMarked(SelectMarkedChoice& choice) override {
    // Without a scripted choice this acts as Cancel and leaves the caller's choice untouched.
    if (!marked) return false;
    choice = *marked;
    return true;
  }
  // Records the result and answers with deleteDuplicates.
  class RecordedDuplicateDialog final : public DuplicateDialog {
   public:
    // Keeps a reference to the host, which therefore has to outlive the dialog it hands out.
    explicit RecordedDuplicateDialog(ScriptedCommandHost& host) : m_host(host) {}
    // The count is stored before the callback runs, so the callback catches the moment at which
    // the result appears.
    void ShowResult(size_t count) override {
      m_host.duplicatesFound = count;
      if (m_host.onDuplicateResult) m_host.onDuplicateResult();
    }
    bool WaitForChoice() override {
      ++m_host.choicesAwaited;
      return m_host.deleteDuplicates;
    }

   private:
    ScriptedCommandHost& m_host;
  };
  std::unique_ptr<DuplicateDialog> ShowDuplicateDialog(const std::u16string& roomName) override {
    duplicateRooms.push_back(roomName);
    return std::make_unique<RecordedDuplicateDialog>(*this);
  }
  std::vector<std::u16string> duplicateRooms;
  int choicesAwaited = 0;
  std::function<void()> onDuplicateResult;
};

// Expects text with bare LF ends; a CR already in the input would be doubled, since each LF gets
// its own CR in front.
std::string CrLf(std::string_view lf) {
  std::string out;
  for (const char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

class ArticleCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SetDataFolder(m_dir.Path()));
    // The registry pointer is process-wide. The previous one is kept so that TearDown can put it
    // back before m_registry is destroyed.
    m_previousRegistry = SetRoomRegistry(&m_registry);
    SetTimeClearNew(0);
    m_receiving = m_registry.GetTempRoom(true);
    ASSERT_NE(m_receiving, nullptr);
    CRoomInfo* save = m_registry.GetRoom(kSaveRoom, true);
    CRoomInfo* other = m_registry.GetRoom(kOtherRoom, true);
    ASSERT_TRUE(save && other);
    save->name = u"保存箱";
    other->name = u"控え";
    fs::create_directories(m_dir / "NEW");
    // Five mails, the second and third answering the first.
    for (int n = 1; n <= 5; ++n) {
      // The mail number is pasted in as one digit of the minutes, so mail 3 is dated 10:03. The
      // numbers must stay at 9 or below for the date to remain valid.
      std::string mail = "From: sender" + std::to_string(n) + "@example.com\nTo: me@example.com\nSubject: mail " +
                         std::to_string(n) + "\nDate: Mon, 1 Jan 2024 10:0" + std::to_string(n) +
                         ":00 +0900\nMessage-ID: <m" + std::to_string(n) + "@example.com>\n";
      if (n == 2 || n == 3) mail += "In-Reply-To: <m1@example.com>\n";
      mail += "Content-Type: text/plain; charset=us-ascii\n\nbody " + std::to_string(n) + "\n";
      Queue(n, mail);
    }
    m_path = m_dir / m_receiving->GetIndexPath();
  }
  // Runs even after a failed ASSERT in the test body, so a kill hook or a pointer to this
  // fixture's registry cannot leak into the next test.
  void TearDown() override {
    SetStoreKillPointHook(nullptr);
    SetRoomRegistry(m_previousRegistry);
  }

  // Writes a queue file as a received mail waits for import: a block of CRLF header fields, a
  // blank line, then the mail. The number is padded to ten digits, so 6 becomes 0000000006.ne$ and
  // names sort in mail order. The UIDL and receive time follow from the number too. The mail
  // reaches the store when the receiving room is next opened.
  void Queue(int n, const std::string& mail) {
    char name[32];
    std::snprintf(name, sizeof name, "%010d.ne$", n);
    test::WriteFileBytes(m_dir / "NEW" / name,
                         "Type: Received-Mail;New\r\nMy-Account: me@example.com\r\nPOP3-UIDL: U" + std::to_string(n) +
                             "\r\nTaruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\n" + CrLf(mail));
  }

  // The view is declared last and so destroyed first, while the document and the lower pane it
  // points to still exist.
  struct Window {
    CTTitleDoc doc;
    CLowerView lower;
    std::unique_ptr<CTTitleView> view;
  };
  // How many of the window's mails keep the flag of a step-off.
  static size_t FlaggedForRemoval(Window& w) {
    // A shared lock, enough for reading flags. The null case records a failure and returns 0, so
    // the caller's comparison does not run on a store it does not hold.
    CMailArticleData* store = w.doc.LockStore(false);
    EXPECT_NE(store, nullptr);
    if (store == nullptr) return 0;
    size_t flagged = 0;
    for (size_t i = 0; i < store->GetRecordCount(); ++i) {
      if (store->GetRecord(i)->flags & MailFlag::kToBeRemoved) ++flagged;
    }
    w.doc.UnlockStore(0);
    return flagged;
  }
  // Opens the document before the view is built on it, then gives the view a size and its initial
  // update so that it has rows to select. Destroying the returned window closes the mailbox.
  std::unique_ptr<Window> OpenWindow(const fs::path& path) {
    auto w = std::make_unique<Window>();
    EXPECT_TRUE(w->doc.OnOpenDocument(path, m_registry));
    w->view = std::make_unique<CTTitleView>(w->doc, nullptr, &w->lower, m_dir.Path());
    w->view->resize(600, 300);
    w->view->OnInitialUpdate();
    return w;
  }
  std::unique_ptr<Window> OpenReceiving() { return OpenWindow(m_path); }
  // A second window's view on a window's document, with its own lower pane.
  std::unique_ptr<CTTitleView> OpenSecondView(Window& w, CLowerView& lower) {
    // Shares the document but not the lower pane. Callers declare their pane, and open the window,
    // before this view, so both outlast it.
    auto view = std::make_unique<CTTitleView>(w.doc, nullptr, &lower, m_dir.Path());
    view->resize(600, 300);
    view->OnInitialUpdate();
    return view;
  }
  // Does not create a room: the id has to be one that SetUp registered, since the result is used
  // at once.
  fs::path RoomPath(uint32_t id) { return m_dir / m_registry.GetRoom(id, false)->GetIndexPath(); }

  // Gives the first row containing the text, or -1. It is a substring match, so "mail 1" would
  // also find "mail 10"; the tests stay with one-digit numbers.
  static int RowWith(CTTitleView& view, std::u16string_view text) {
    for (int row = 0; row < view.RowCount(); ++row) {
      if (view.RowText(row).find(text) != std::u16string::npos) return row;
    }
    return -1;
  }
  // Replaces the selection but does not set the cursor; tests that care about the current row set
  // it themselves. The ASSERT inside leaves this helper only, so after a missing subject the test
  // body still runs on.
  static void Select(CTTitleView& view, std::initializer_list<std::u16string_view> subjects) {
    for (int row = 0; row < view.RowCount(); ++row) view.Ctrl().SetRowSelected(row, false);
    for (const std::u16string_view subject : subjects) {
      const int row = RowWith(view, subject);
      ASSERT_GE(row, 0) << Utf16ToUtf8(subject);
      view.Ctrl().SetRowSelected(row, true);
    }
  }

  // The subjects ("mail n") of a room's articles as its saved index and
  // text log hold them.
  std::set<std::string> SubjectsOnDisk(const fs::path& indexPath) {
    std::set<std::string> subjects;
    CMailArticleData store;
    // A mailbox nothing has been moved into may have no index yet, which counts as empty rather
    // than as a failure.
    if (!fs::exists(indexPath)) return subjects;
    // Load takes the path relative to the data folder, while the callers pass full paths.
    EXPECT_TRUE(store.Load(fs::relative(indexPath, m_dir.Path()), 0));
    EXPECT_TRUE(store.TakeReports().empty()) << "the index loads without a rebuild";
    CXXFile log(CTArticleData::kTextBlockSize);
    if (!store.OpenTextForRead(log)) return subjects;
    for (size_t i = 0; i < store.GetRecordCount(); ++i) {
      const MAILADDATA& record = *store.GetRecord(i);
      // The bytes are fetched from the log at the offset and length the index gives. An index that
      // disagrees with its log thus shows up as a short read or a missing subject.
      std::string bytes(record.length, '\0');
      log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
      EXPECT_EQ(log.Read(bytes.data(), record.length), record.length);
      const size_t at = bytes.find("Subject: ");
      // Skips the nine characters of "Subject: " and stops at the CR, as the log holds CRLF line
      // ends. A record without that header adds nothing to the set.
      if (at != std::string::npos) subjects.insert(bytes.substr(at + 9, bytes.find('\r', at) - at - 9));
    }
    log.Close();
    return subjects;
  }

  // First member, so the folder is removed only after the other members are gone.
  test::TempDir m_dir;
  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previousRegistry = nullptr;
  CRoomInfo* m_receiving = nullptr;
  fs::path m_path;
  test::ScriptedPrompt m_prompt;
  ScriptedCommandHost m_host;
};

TEST_F(ArticleCommandsTest, DeletingTheLastRowsLeavesTheCursorOnTheNewLastRowAndTheIndexOnDisk) {
  {
    auto w = OpenReceiving();
    CTTitleView& view = *w->view;
    ASSERT_EQ(view.RowCount(), 5);
    // With five rows, last is 4 and rows 3 and 4 are deleted. Three rows remain, no row follows
    // the gap, and the cursor has to end on row 2.
    const int last = view.RowCount() - 1;
    view.SetCurrentRow(last);
    view.Ctrl().SetRowSelected(last, true);
    view.Ctrl().SetRowSelected(last - 1, true);
    m_prompt.Answer(true);
    ArticleCommands(view, m_host, m_dir.Path()).DeleteSelected();
    ASSERT_EQ(m_prompt.History().size(), 1u);
    EXPECT_EQ(m_prompt.History()[0].text, ArticleCommands::kConfirmDelete);
    EXPECT_EQ(view.RowCount(), 3);
    EXPECT_EQ(view.CurrentRow(), 2);
    EXPECT_EQ(view.ShownArticleId(), 0u) << "the new last row is current, not shown";
  }
  EXPECT_EQ(SubjectsOnDisk(m_path), (std::set<std::string>{"mail 1", "mail 2", "mail 3"}));
}

TEST_F(ArticleCommandsTest, DeletingMiddleRowsShowsTheFirstRowAfterThemAndNoKeepsAll) {
  auto w = OpenReceiving();
  CTTitleView& view = *w->view;
  Select(view, {u"mail 2"});
  // "No" keeps everything.
  m_prompt.Answer(false);
  // One object serves both deletions: the selected rows are read when a command runs, not when the
  // object is made.
  ArticleCommands commands(view, m_host, m_dir.Path());
  commands.DeleteSelected();
  EXPECT_EQ(view.RowCount(), 5);
  Select(view, {u"mail 2", u"mail 3"});
  const int first = RowWith(view, u"mail 2");
  m_prompt.Answer(true);
  commands.DeleteSelected();
  ASSERT_EQ(view.RowCount(), 3);
  // After mails 2 and 3 go, the same row number holds the mail that followed them. Here, unlike
  // after deleting the last rows, that mail is shown as well.
  EXPECT_EQ(view.CurrentRow(), first);
  EXPECT_EQ(view.ShownArticleId(), view.RowId(first).value_or(0));
  w.reset();
  EXPECT_EQ(SubjectsOnDisk(m_path), (std::set<std::string>{"mail 1", "mail 4", "mail 5"}));
}

TEST_F(ArticleCommandsTest, MoveIsRefusedBelowTheFreeSpaceFigureAndTakesAllAboveIt) {
  auto w = OpenReceiving();
  CTTitleView& view = *w->view;
  Select(view, {u"mail 1", u"mail 2", u"mail 3"});
  // The record pointers returned below point into the store, so it stays locked while their
  // lengths are added up.
  ASSERT_TRUE(view.LockStore(false));
  uint64_t text = 0;
  for (MAILADDATA* record : view.SelectedRecords(*w->doc.GetStore())) text += record->length;
  view.UnlockStore(0);
  const uint64_t needed = ArticleCommands::MoveSpaceNeeded(3, text, CMailArticleData::kRecordSize, 75);
  // Worked for three mails: the index part is 66 * 3 = 198, times 12 / 10 in whole numbers = 237,
  // plus 65536 = 65773 bytes. The log part follows the same pattern from 77 * 3 plus the text
  // length. Multiplying before dividing drops the fraction once, at the end.
  EXPECT_EQ(needed, (66 * 3 * 12 / 10 + 65536) + ((77 * 3 + text) * 12 / 10 + 65536));
  ArticleCommands commands(view, m_host, m_dir.Path());
  struct Case {
    const char* name;
    std::optional<uint64_t> free;
    bool moves;
  };
  // The order matters because the cases share one window: the refusals come first and leave five
  // rows, and the one that moves comes last. A free space equal to the figure is still refused, so
  // the comparison is strict.
  const Case cases[] = {
      {"unmeasurable", std::nullopt, false},
      {"just below", needed - 1, false},
      {"equal", needed, false},
      {"one above", needed + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_host.freeBytes = c.free;
    m_host.moveTarget = 0;
    const size_t asked = m_prompt.History().size();
    Select(view, {u"mail 1", u"mail 2", u"mail 3"});
    commands.MoveSelected();
    // The receiving room is not offered as a target. The list is filled in already in the first,
    // refused case, which shows that the target is chosen before the space is checked.
    EXPECT_EQ(m_host.offeredTargets, (std::vector<std::u16string>{u"保存箱", u"控え"}));
    if (!c.moves) {
      ASSERT_EQ(m_prompt.History().size(), asked + 1);
      EXPECT_EQ(m_prompt.History().back().text, ArticleCommands::kNoDiskSpace);
      EXPECT_EQ(view.RowCount(), 5);
      EXPECT_TRUE(SubjectsOnDisk(RoomPath(kSaveRoom)).empty());
    } else {
      EXPECT_EQ(m_prompt.History().size(), asked);
      EXPECT_EQ(view.RowCount(), 2);
    }
  }
  w.reset();
  EXPECT_EQ(SubjectsOnDisk(m_path), (std::set<std::string>{"mail 4", "mail 5"}));
  EXPECT_EQ(SubjectsOnDisk(RoomPath(kSaveRoom)), (std::set<std::string>{"mail 1", "mail 2", "mail 3"}));
}

// A move refused for want of space leaves the mail shown; a move that goes
// through first moves every window of the mailbox off the moved mail, so a
// second window's cursor stays near where it was (the next mail left) rather
// than falling back to the first row, and the text pane is cleared.
TEST_F(ArticleCommandsTest, AMoveClearsTheTextOnlyOnceItGoesAndMovesEveryWindowOffTheMovedMail) {
  auto w = OpenReceiving();
  CTTitleView& view = *w->view;
  // Declared before the second view, so that the pane is still there when the view is destroyed.
  CLowerView otherLower;
  const std::unique_ptr<CTTitleView> otherView = OpenSecondView(*w, otherLower);
  CTTitleView& other = *otherView;
  const int shown = RowWith(view, u"mail 5");
  view.SelectRowAndShow(shown, false);
  const uint32_t shownId = view.ShownArticleId();
  ASSERT_NE(shownId, 0u);
  ArticleCommands commands(view, m_host, m_dir.Path());
  m_host.moveTarget = 0;
  m_host.freeBytes = 10;
  Select(view, {u"mail 2", u"mail 3"});
  commands.MoveSelected();
  ASSERT_EQ(m_prompt.History().back().text, ArticleCommands::kNoDiskSpace);
  EXPECT_EQ(view.ShownArticleId(), shownId) << "a refused move cleared the text pane";
  other.SetCurrentRow(RowWith(other, u"mail 2"));
  // If mail 2 stood on row 0, a cursor that fell back to the first row could not be told from one
  // that stayed near its place.
  ASSERT_NE(other.CurrentRow(), 0);
  m_host.freeBytes = ~uint64_t{0};
  // The selection made for the refused move is still in place, so this moves mails 2 and 3. The
  // next mail left after the other window's cursor is mail 4.
  commands.MoveSelected();
  ASSERT_EQ(view.RowCount(), 3);
  EXPECT_EQ(other.CurrentRow(), RowWith(other, u"mail 4")) << "the other window's cursor went to " << other.CurrentRow();
}

TEST_F(ArticleCommandsTest, MoveWhileTheTargetIsOpenInAnotherWindowReachesThatWindow) {
  // Opened while the mailbox is still empty, so the rows found later can only have come in through
  // the move.
  auto target = OpenWindow(RoomPath(kSaveRoom));
  EXPECT_EQ(target->view->RowCount(), 0);
  auto w = OpenReceiving();
  Select(*w->view, {u"mail 4", u"mail 5"});
  m_host.moveTarget = 0;
  ArticleCommands(*w->view, m_host, m_dir.Path()).MoveSelected();
  EXPECT_EQ(w->view->RowCount(), 3);
  EXPECT_EQ(target->view->RowCount(), 2) << "the open target window shows the moved mail";
  EXPECT_GE(RowWith(*target->view, u"mail 5"), 0);
  // The moved articles are read from the target's own log.
  target->view->SelectRowAndShow(RowWith(*target->view, u"mail 4"), false);
  // The lower pane's text proves that the moved record's offset fits the target's log; the row
  // alone would come from the index.
  EXPECT_NE(std::u16string(target->lower.Text().Logic().Text().Text()).find(u"body 4"), std::u16string::npos);
  // Cancel in the dialog moves nothing.
  m_host.moveTarget = std::nullopt;
  Select(*w->view, {u"mail 1"});
  ArticleCommands(*w->view, m_host, m_dir.Path()).MoveSelected();
  EXPECT_EQ(w->view->RowCount(), 3);
}

// Another window of the receiving room that takes its store, shared, as the
// windows step off the selected mail, so that the move's own exclusive
// lock is refused after the steps.
class HoldingWindow final : public TitleDocView {
 public:
  // With holds false the window takes no lock, so a test can add the same view in cases where the
  // mailbox must stay free.
  HoldingWindow(CTTitleDoc& doc, bool holds) : m_doc(doc), m_holds(holds) {}
  ~HoldingWindow() override { Release(); }
  void OnStoreChanged(const StoreChange&) override {}
  void MoveOffRemovedArticles(CursorStep) override {
    // Takes the lock at most once however many steps arrive. A lock that is refused leaves m_held
    // false, so there is nothing to release later.
    if (m_holds && !m_held) m_held = m_doc.LockStore(false) != nullptr;
  }
  bool Held() const { return m_held; }
  void Release() {
    // exchange clears the flag as it reads it, so the destructor does not unlock a second time
    // after a test has called Release.
    if (std::exchange(m_held, false)) m_doc.UnlockStore(0);
  }

 private:
  CTTitleDoc& m_doc;
  bool m_holds;
  bool m_held = false;
};

// A delete whose exclusive lock is refused after the windows stepped off
// (another window holds the mailbox as the steps are taken) deletes nothing
// and leaves no mail flagged as leaving.
TEST_F(ArticleCommandsTest, ADeleteRefusedItsLockLeavesNoMailFlagged) {
  auto w = OpenReceiving();
  CTTitleView& view = *w->view;
  // A second document on the same mailbox. A hold taken through it counts as another window's,
  // which is what gets the command's exclusive lock refused.
  CTTitleDoc holdingDoc;
  ASSERT_TRUE(holdingDoc.OnOpenDocument(m_path, m_registry));
  HoldingWindow holder(holdingDoc, true);
  // The holder listens to the window's document but locks the other one, so its hold begins just
  // as the windows step off.
  w->doc.AddView(&holder);
  Select(view, {u"mail 2", u"mail 3"});
  m_prompt.Answer(true);
  ArticleCommands(view, m_host, m_dir.Path()).DeleteSelected();
  // Shows that the steps were really taken and the hold was in place; without it, the unchanged
  // rows could have another cause.
  EXPECT_TRUE(holder.Held());
  holder.Release();
  // The document has only a raw pointer to this local object, so it is removed before the object
  // goes out of scope.
  w->doc.RemoveView(&holder);
  EXPECT_EQ(view.RowCount(), 5);
  EXPECT_EQ(FlaggedForRemoval(*w), 0u);
  w.reset();
  EXPECT_EQ(SubjectsOnDisk(m_path).size(), 5u);
}

// A move that fails after the windows stepped off the selected mail (the
// target held by its window, or the mailbox itself held by another window
// as the steps are taken) moves nothing and leaves no trace: every cursor
// is back, the mail shown stays shown, the neighbour stepped to stays
// unread and out of the browse history, and no mail keeps the flag of the
// step-off. When a move goes through, ForceShowText shows and reads the
// mail each window is left on.
TEST_F(ArticleCommandsTest, AMoveThatFailsLeavesTheWindowsAndTheMailAsTheyWere) {
  // The window settings are process-wide, like the history recorder below. Both are kept here and
  // put back at the end of the test.
  const MailWindowSettings before = CurrentMailWindowSettings();
  std::vector<uint32_t> entered;
  const BrowseHistoryRecorder earlier =
      SetBrowseHistoryRecorder([&](uint32_t, uint32_t id) { entered.push_back(id); });
  // Reads the flag under a shared lock that is released before returning, so the check does not
  // itself block the move that follows.
  const auto unread = [](Window& w, int row) {
    CMailArticleData* store = w.doc.LockStore(false);
    EXPECT_NE(store, nullptr);
    if (store == nullptr) return false;
    const MAILADDATA* record = w.view->RecordAt(*store, row);
    const bool is = record != nullptr && (record->flags & MailFlag::kUnread) != 0;
    w.doc.UnlockStore(0);
    return is;
  };
  enum class Held { Target, Mailbox };
  struct Case {
    const char* name;
    bool forceShowText;
    Held held;
  };
  const Case cases[] = {
      {"target locked", false, Held::Target},
      {"target locked, ForceShowText", true, Held::Target},
      {"mailbox held, ForceShowText", true, Held::Mailbox},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MailWindowSettings settings = before;
    settings.forceShowText = c.forceShowText;
    SetMailWindowSettings(settings);
    {
      auto target = OpenWindow(RoomPath(kSaveRoom));
      // A shared hold on the target is enough to stop the move, which needs to write there. It is
      // released further down, before the window closes.
      if (c.held == Held::Target) ASSERT_NE(target->doc.LockStore(false), nullptr);
      auto w = OpenReceiving();
      CTTitleView& view = *w->view;
      CLowerView otherLower;
      const std::unique_ptr<CTTitleView> otherView = OpenSecondView(*w, otherLower);
      CTTitleView& other = *otherView;
      CTTitleDoc holdingDoc;
      ASSERT_TRUE(holdingDoc.OnOpenDocument(m_path, m_registry));
      // Added in the target cases too, but without taking the lock there, so the three cases
      // differ only in the lock that is refused.
      HoldingWindow holder(holdingDoc, c.held == Held::Mailbox);
      w->doc.AddView(&holder);
      // Both windows on mail that is to move, the first showing it.
      const int cursor = RowWith(view, u"mail 2");
      view.SetCurrentRow(cursor);
      view.SelectRowAndShow(cursor, true);
      const uint32_t shown = view.ShownArticleId();
      ASSERT_EQ(shown, view.RowId(cursor).value_or(0));
      const int otherCursor = RowWith(other, u"mail 1");
      // Mail 1 is also about to be moved, so both windows have to step off and both have to be
      // brought back.
      other.SetCurrentRow(otherCursor);
      const uint32_t otherShown = other.ShownArticleId();
      const int neighbour = RowWith(view, u"mail 3");
      // The neighbour must start out unread, or the later check could not tell whether stepping to
      // it had read it.
      ASSERT_TRUE(unread(*w, neighbour));
      // Showing mail 2 above may have made entries of its own; what counts is what the move adds.
      entered.clear();
      Select(view, {u"mail 1", u"mail 2"});
      ArticleCommands(view, m_host, m_dir.Path()).MoveSelected();
      EXPECT_EQ(holder.Held(), c.held == Held::Mailbox);
      holder.Release();
      w->doc.RemoveView(&holder);
      if (c.held == Held::Target) target->doc.UnlockStore(0);
      EXPECT_EQ(view.RowCount(), 5);
      EXPECT_EQ(view.CurrentRow(), cursor) << "the cursor left mail that did not move";
      EXPECT_EQ(other.CurrentRow(), otherCursor);
      EXPECT_EQ(view.ShownArticleId(), shown);
      EXPECT_EQ(other.ShownArticleId(), otherShown);
      EXPECT_TRUE(unread(*w, neighbour)) << "the mail stepped to was read";
      EXPECT_EQ(entered, std::vector<uint32_t>{}) << "the mail stepped to went into the browse history";
      EXPECT_EQ(FlaggedForRemoval(*w), 0u);
    }
    EXPECT_EQ(SubjectsOnDisk(m_path).size(), 5u);
    EXPECT_TRUE(SubjectsOnDisk(RoomPath(kSaveRoom)).empty());
  }
  // A move that goes through: each window is left on the mail after the
  // moved one, shown and read, and in the browse history.
  MailWindowSettings settings = before;
  settings.forceShowText = true;
  // With ForceShowText on, a window left on another mail shows it, which is what makes the unread
  // flags and the history change below.
  SetMailWindowSettings(settings);
  {
    auto w = OpenReceiving();
    CTTitleView& view = *w->view;
    CLowerView otherLower;
    const std::unique_ptr<CTTitleView> otherView = OpenSecondView(*w, otherLower);
    CTTitleView& other = *otherView;
    // Mails 2 and 4 leave, so this window should end on mail 3 and the other on mail 5. Two
    // separate mails make it clear which window read which.
    view.SetCurrentRow(RowWith(view, u"mail 2"));
    other.SetCurrentRow(RowWith(other, u"mail 4"));
    ASSERT_TRUE(unread(*w, RowWith(view, u"mail 5")));
    entered.clear();
    Select(view, {u"mail 2", u"mail 4"});
    ArticleCommands(view, m_host, m_dir.Path()).MoveSelected();
    ASSERT_EQ(view.RowCount(), 3);
    const int resumed = RowWith(view, u"mail 3");
    const int otherLeft = RowWith(other, u"mail 5");
    EXPECT_EQ(view.CurrentRow(), resumed);
    EXPECT_EQ(other.CurrentRow(), otherLeft);
    EXPECT_EQ(view.ShownArticleId(), view.RowId(resumed).value_or(0));
    EXPECT_EQ(other.ShownArticleId(), other.RowId(otherLeft).value_or(0));
    EXPECT_FALSE(unread(*w, resumed));
    EXPECT_FALSE(unread(*w, otherLeft));
    // The order is part of the check: the other window's mail is entered first, then that of the
    // window the command was run from.
    EXPECT_EQ(entered, (std::vector<uint32_t>{other.RowId(otherLeft).value_or(0), view.RowId(resumed).value_or(0)}));
  }
  SetMailWindowSettings(before);
  (void)SetBrowseHistoryRecorder(earlier);
}

TEST_F(ArticleCommandsTest, AMoverKilledAtAnyStepLosesNoMail) {
  { auto w = OpenReceiving(); }  // the import happens before any kill
  int kills = 0;
  // Step n kills the child at the n-th kill point it passes. The limit of 40 just bounds the loop,
  // which ends earlier once a child gets through the whole move.
  for (int step = 1; step < 40; ++step) {
    SCOPED_TRACE(step);
    // The move runs in a child process, so the kill ends that process and not the test. What it
    // leaves behind is the files in the shared folder, and those are what is examined next.
    const int status = test::RunInChild([&] {
      auto w = OpenReceiving();
      Select(*w->view, {u"mail 1", u"mail 3", u"mail 5"});
      test::ChooseKillStep(step);
      // Set after the window is open and the rows are selected, so the steps are counted from the
      // move and not from the opening.
      SetStoreKillPointHook(&test::KillAtChosenStep);
      ArticleCommands(*w->view, m_host, m_dir.Path()).MoveSelected();
      return 0;
    });
    SetStoreKillPointHook(nullptr);
    if (status == -SIGKILL) ++kills;
    // The next load settles the move one way or the other.
    { auto settle = OpenWindow(RoomPath(kSaveRoom)); }
    const std::set<std::string> source = SubjectsOnDisk(m_path);
    const std::set<std::string> target = SubjectsOnDisk(RoomPath(kSaveRoom));
    std::map<std::string, int> seen;
    for (const std::string& s : source) ++seen[s];
    for (const std::string& s : target) ++seen[s];
    // Five different subjects over both rooms means that no mail was lost, and a count of 1 for
    // each means that none is in both rooms. Where the kill fell decides which room has the three
    // mails; either is accepted.
    ASSERT_EQ(seen.size(), 5u);
    for (const auto& [subject, count] : seen) EXPECT_EQ(count, 1) << subject;
    // Back to the start for the next step.
    if (!target.empty()) {
      auto back = OpenWindow(RoomPath(kSaveRoom));
      for (int row = 0; row < back->view->RowCount(); ++row) back->view->Ctrl().SetRowSelected(row, true);
      m_host.moveTarget = std::nullopt;
      ScriptedCommandHost home;
      // The receiving room is temporary: it is no move target. Delete and
      // requeue instead would change ids, so the target room is emptied by
      // moving back through the store itself.
      CMailArticleData* store = back->doc.LockStore(true);
      ASSERT_NE(store, nullptr);
      // Collected and moved under one exclusive lock, since the records point into the locked
      // store.
      const std::vector<MAILADDATA*> records = back->view->SelectedRecords(*store);
      ASSERT_TRUE(ArticleMoves(*store).MoveArticlesTo(records, m_receiving->id));
      // The reading helpers unlock with 0; here, after records have been moved out, the value is
      // -1.
      back->doc.UnlockStore(-1);
      m_host.moveTarget = 0;
    }
    // Status 0 means the chosen step lies beyond the last kill point, so higher numbers would just
    // repeat an undisturbed move.
    if (status == 0) break;
  }
  // Guards against a hook that never fires: the loop would then stop after its first round with
  // each mail still in place.
  EXPECT_GT(kills, 3) << "the move passes several kill points";
}

TEST_F(ArticleCommandsTest, SelectMarkedFollowsTheConditionTable) {
  auto w = OpenReceiving();
  CTTitleView& view = *w->view;
  // mail 1 and mail 2 checked; mail 1 and mail 4 read.
  Select(view, {u"mail 1", u"mail 2"});
  ArticleCommands commands(view, m_host, m_dir.Path());
  commands.ChangeMarks(MailFlag::kCheck, 0, 0);
  Select(view, {u"mail 1", u"mail 4"});
  // The second argument clears flags, so taking kUnread away marks the mails as read. Mails 2, 3
  // and 5 remain unread.
  commands.ChangeMarks(0, MailFlag::kUnread, 0);
  const auto selectedSubjects = [&] {
    std::set<std::u16string> out;
    for (int row = 0; row < view.RowCount(); ++row) {
      if (view.Ctrl().Logic().IsRowSelected(row)) {
        for (int n = 1; n <= 5; ++n) {
          const std::u16string s = u"mail " + std::u16string(1, static_cast<char16_t>(u'0' + n));
          if (view.RowText(row).find(s) != std::u16string::npos) out.insert(s);
        }
      }
    }
    return out;
  };
  struct Case {
    const char* name;
    std::initializer_list<std::u16string_view> before;
    SelectMarkedChoice choice;
    std::set<std::u16string> after;
  };
  // In the choice, the first number picks the mark (0 unread, 3 checked, 9 has text), the second
  // how it joins the selection (0 over all mails, 1 OR, 2 AND) and the last one negates it. In the
  // OR case the unread mails 2, 3 and 5 join the selected mail 1. In the AND case only mail 2 of
  // 1, 2 and 4 is unread.
  const Case cases[] = {
      {"all: checked", {u"mail 5"}, {3, 0, false}, {u"mail 1", u"mail 2"}},
      {"all: not checked", {}, {3, 0, true}, {u"mail 3", u"mail 4", u"mail 5"}},
      {"OR: unread added", {u"mail 1"}, {0, 1, false}, {u"mail 1", u"mail 2", u"mail 3", u"mail 5"}},
      {"AND: unread among the selection", {u"mail 1", u"mail 2", u"mail 4"}, {0, 2, false}, {u"mail 2"}},
      {"AND with nothing selected", {}, {3, 2, false}, {}},
      {"all: has text", {}, {9, 0, false}, {u"mail 1", u"mail 2", u"mail 3", u"mail 4", u"mail 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Select(view, c.before);
    m_host.marked = c.choice;
    const size_t asked = m_prompt.History().size();
    commands.SelectMarked(100);
    EXPECT_EQ(selectedSubjects(), c.after);
    // The count is told in each case, also when it is 0, as with AND on an empty selection.
    ASSERT_EQ(m_prompt.History().size(), asked + 1);
    const std::u16string count = std::u16string(1, static_cast<char16_t>(u'0' + c.after.size()));
    EXPECT_EQ(m_prompt.History().back().text, count + u"  " + ArticleCommands::kSelectedCountSuffix);
  }
  // The dialog starts on the current browse mode's mark.
  EXPECT_EQ(ArticleCommands::MarkIndexOfBrowseMode(100), 0);
  EXPECT_EQ(ArticleCommands::MarkIndexOfBrowseMode(700), 4);
  EXPECT_EQ(ArticleCommands::MarkIndexOfBrowseMode(500), 8);
  EXPECT_EQ(ArticleCommands::MarkIndexOfBrowseMode(1400), 0);
  // SelectAll and InvertSelection.
  Select(view, {u"mail 2"});
  // Mail 2 alone is selected, so the other four must be selected afterwards and mail 2 must not.
  commands.InvertSelection();
  EXPECT_EQ(selectedSubjects(), (std::set<std::u16string>{u"mail 1", u"mail 3", u"mail 4", u"mail 5"}));
  commands.SelectAll();
  EXPECT_EQ(commands.SelectedCount(), 5);
}

TEST_F(ArticleCommandsTest, MarkChangesReachTheIndexOnDisk) {
  {
    auto w = OpenReceiving();
    ArticleCommands commands(*w->view, m_host, m_dir.Path());
    Select(*w->view, {u"mail 2", u"mail 3"});
    // The arguments are flags to set, to clear and to toggle. Mails 2 and 3 get spade and check
    // here and lose unread.
    commands.ChangeMarks(MailFlag::kSpade | MailFlag::kCheck, MailFlag::kUnread, 0);
    Select(*w->view, {u"mail 3"});
    // Toggling works per flag: mail 3 has check, which goes off, and lacks heart, which comes on.
    // It ends with spade and heart.
    commands.ChangeMarks(0, 0, MailFlag::kCheck | MailFlag::kHeart);
  }
  CMailArticleData store;
  ASSERT_TRUE(store.Load(m_receiving->GetIndexPath(), 0));
  std::map<uint32_t, uint32_t> marks;  // by mail number (the POP3 order)
  for (size_t i = 0; i < store.GetRecordCount(); ++i) {
    const MAILADDATA& r = *store.GetRecord(i);
    // The records lie in import order, so position 0 is mail 1. Flags outside these four are
    // masked out, as the test makes no claim about them.
    marks[static_cast<uint32_t>(i + 1)] =
        r.flags & (MailFlag::kSpade | MailFlag::kCheck | MailFlag::kUnread | MailFlag::kHeart);
  }
  EXPECT_EQ(marks[1], MailFlag::kUnread);
  EXPECT_EQ(marks[2], MailFlag::kSpade | MailFlag::kCheck);
  EXPECT_EQ(marks[3], MailFlag::kSpade | MailFlag::kHeart);
  EXPECT_EQ(marks[4], MailFlag::kUnread);
}

TEST_F(ArticleCommandsTest, ThreadSelectionInAMailboxThatKeepsThreads) {
  {
    auto w = OpenReceiving();
    for (int row = 0; row < w->view->RowCount(); ++row) w->view->Ctrl().SetRowSelected(row, true);
    // Relies on the host's defaults: the first mailbox as target and ample free space.
    ArticleCommands(*w->view, m_host, m_dir.Path()).MoveSelected();
    ASSERT_EQ(w->view->RowCount(), 0);
  }
  auto w = OpenWindow(RoomPath(kSaveRoom));
  CTTitleView& view = *w->view;
  ASSERT_EQ(view.RowCount(), 5);
  ArticleCommands commands(view, m_host, m_dir.Path());
  // The cursor is on an answer, so SelectThread has to climb to mail 1 to reach the whole thread
  // of mails 1, 2 and 3.
  view.SetCurrentRow(RowWith(view, u"mail 3"));
  ASSERT_TRUE(commands.CanSelectThread());
  commands.SelectThread();
  EXPECT_EQ(commands.SelectedCount(), 3) << "mail 1 with its two answers";
  EXPECT_TRUE(view.Ctrl().Logic().IsRowSelected(RowWith(view, u"mail 1")));
  EXPECT_FALSE(view.Ctrl().Logic().IsRowSelected(RowWith(view, u"mail 4")));
  view.SetCurrentRow(RowWith(view, u"mail 2"));
  commands.SelectSubtree();
  // Nothing answers mail 2, so its subtree is just itself. The count falling from 3 to 1 also
  // shows that the earlier selection is replaced.
  EXPECT_EQ(commands.SelectedCount(), 1);
  view.SetCurrentRow(RowWith(view, u"mail 1"));
  commands.SelectSubtree();
  EXPECT_EQ(commands.SelectedCount(), 3);
}

TEST_F(ArticleCommandsTest, CompactionAfterADeletionShortensTheLogAndKeepsTheRest) {
  auto w = OpenReceiving();
  const fs::path log = m_dir / "LOG" / fs::path(m_receiving->GetIndexPath()).filename().replace_extension(".DAT");
  ASSERT_TRUE(fs::exists(log));
  Select(*w->view, {u"mail 1", u"mail 2"});
  m_prompt.Answer(true);
  ArticleCommands commands(*w->view, m_host, m_dir.Path());
  commands.DeleteSelected();
  // Saved before measuring, so the size taken next is that of the log with the deletion already on
  // disk.
  w->view->SaveStore();
  const uintmax_t before = fs::file_size(log);
  commands.CompactStore();
  // Deleting by itself leaves the text of mails 1 and 2 in the log; compaction is what takes it
  // out. The subjects read afterwards show that the remaining records still point at their own
  // text.
  EXPECT_LT(fs::file_size(log), before);
  w.reset();
  EXPECT_EQ(SubjectsOnDisk(m_path), (std::set<std::string>{"mail 3", "mail 4", "mail 5"}));
}

TEST_F(ArticleCommandsTest, DeletingAttachmentsAsksTwiceAndRefusesDuringAnAccess) {
  Queue(6,
        "From: a@example.com\nSubject: mail 6\nDate: Mon, 1 Jan 2024 11:00:00 +0900\nMessage-ID: <m6@example.com>\n"
        "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"b\"\n\n--b\nContent-Type: text/plain\n\n"
        "see the file\n--b\nContent-Type: application/octet-stream; name=\"data.bin\"\n"
        "Content-Transfer-Encoding: base64\n\nQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFBQUFB\n--b--\n");
  auto w = OpenReceiving();
  CTTitleView& view = *w->view;
  ArticleCommands commands(view, m_host, m_dir.Path());
  Select(view, {u"mail 6"});
  // Selected and ready, but an access is running: the command must end with the notice and take no
  // hold.
  m_host.accessRunning = true;
  commands.DeleteAttachments();
  ASSERT_EQ(m_prompt.History().size(), 1u);
  EXPECT_EQ(m_prompt.History()[0].text, ArticleCommands::kAccessRunning);
  m_host.accessRunning = false;
  // No at the first question changes nothing.
  commands.DeleteAttachments();
  // One hold after two runs: the refused run took none, while the run answered with No took one,
  // so the hold comes before the question is settled.
  EXPECT_EQ(m_host.holds, 1);
  m_prompt.Answer(true);
  // This answers the second question, whether the names of the removed files are kept. The
  // scripted prompt above answers the first.
  m_host.keepNames = ArticleCommandHost::Answer::Yes;
  commands.DeleteAttachments();
  EXPECT_EQ(m_host.holds, 2);
  w.reset();
  CMailArticleData store;
  ASSERT_TRUE(store.Load(m_receiving->GetIndexPath(), 0));
  CXXFile file(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store.OpenTextForRead(file));
  // Without this flag the loop would pass silently if mail 6 were gone from the store.
  bool found = false;
  for (size_t i = 0; i < store.GetRecordCount(); ++i) {
    const MAILADDATA& r = *store.GetRecord(i);
    std::string bytes(r.length, '\0');
    file.Seek(static_cast<int64_t>(r.textOffset), SeekOrigin::Begin);
    ASSERT_EQ(file.Read(bytes.data(), r.length), r.length);
    if (bytes.find("Subject: mail 6") == std::string::npos) continue;
    found = true;
    EXPECT_EQ(bytes.find("QUFBQUFB"), std::string::npos) << "the attachment is gone from the stored copy";
    EXPECT_NE(bytes.find("data.bin"), std::string::npos) << "its name is kept at the end";
  }
  file.Close();
  EXPECT_TRUE(found);
}

TEST_F(ArticleCommandsTest, DuplicateDetectionWithoutCopiesSelectsNothing) {
  test::MemoryProgressSink status;
  // Installed before the window opens, because the import's progress texts appear while it is
  // opening. The sink is a local object, so the previous one is put back at the end.
  ProgressSink* previousSink = SetCurrentProgressSink(&status);
  auto w = OpenReceiving();
  ArticleCommands commands(*w->view, m_host, m_dir.Path());
  m_host.accessRunning = true;
  commands.DetectDuplicates();
  EXPECT_FALSE(m_host.duplicatesFound) << "refused during an access";
  EXPECT_TRUE(m_host.duplicateRooms.empty());
  m_host.accessRunning = false;
  // A row selected beforehand shows that the search clears the old selection even when it finds
  // nothing.
  w->view->Ctrl().SetRowSelected(0, true);
  m_host.deleteDuplicates = true;
  commands.DetectDuplicates();
  ASSERT_TRUE(m_host.duplicatesFound);
  EXPECT_EQ(*m_host.duplicatesFound, 0u);
  EXPECT_EQ(m_host.choicesAwaited, 1);
  EXPECT_EQ(commands.SelectedCount(), 0) << "no row stays selected";
  EXPECT_EQ(w->view->RowCount(), 5) << "nothing to delete";
  // The receiving room is named as its window is titled, not after its file.
  EXPECT_EQ(m_host.duplicateRooms, std::vector<std::u16string>{u"受信メールボックス"});
  // So do the progress texts of its import and of its window (reading and
  // writing its index name the file).
  for (const std::u16string_view shown :
       {u"アーティクル取り込み中 受信メールボックス", u"インデックスを更新中 受信メールボックス", u"受信メールボックス 表示準備中"}) {
    // Compares beginnings only, so a progress text may carry further details after the room's
    // name.
    EXPECT_TRUE(std::any_of(status.shown.begin(), status.shown.end(),
                            [shown](const std::u16string& text) { return text.starts_with(shown); }))
        << Utf16ToUtf8(shown);
  }
  SetCurrentProgressSink(previousSink);
}

TEST_F(ArticleCommandsTest, DuplicateDetectionTellsAnUnreadableLogBeforeItsResult) {
  auto w = OpenReceiving();
  ArticleCommands commands(*w->view, m_host, m_dir.Path());
  // A folder where the log should be: it cannot be read as one.
  fs::path log = m_path;
  log.replace_extension(".DAT");
  ASSERT_TRUE(fs::exists(log));
  fs::rename(log, m_dir / "aside.DAT");
  // A folder of that name lets the path exist while opening it as a log fails.
  fs::create_directory(log);
  std::vector<std::u16string> toldBeforeResult;
  // Copies the prompts told so far at the moment the result appears. Looking at the history after
  // the command could not show which came first.
  m_host.onDuplicateResult = [&] {
    for (const auto& asked : m_prompt.History()) toldBeforeResult.push_back(asked.text);
  };
  commands.DetectDuplicates();
  fs::remove(log);
  // The log is put back before the window closes at the end of the test, so closing works on the
  // real file again.
  fs::rename(m_dir / "aside.DAT", log);
  ASSERT_TRUE(m_host.duplicatesFound);
  EXPECT_EQ(*m_host.duplicatesFound, 0u);
  EXPECT_EQ(toldBeforeResult, std::vector<std::u16string>{u"テキストファイルを開けません"});
}

TEST_F(ArticleCommandsTest, DuplicateDetectionSelectsAPlantedCopyAndDeletesItOnRequest) {
  { auto w = OpenReceiving(); }
  // The fourth mail once more, as a second download of the same server mail.
  Queue(6, "From: sender4@example.com\nTo: me@example.com\nSubject: mail 4\nDate: Mon, 1 Jan 2024 10:04:00 +0900\n"
           "Message-ID: <m4@example.com>\nContent-Type: text/plain; charset=us-ascii\n\nbody 4\n");
  std::string queued = test::ReadFileBytes(m_dir / "NEW" / "0000000006.ne$");
  // Both texts are 13 characters long, so the rest of the file keeps its layout. With UIDL U4 and
  // the same headers and body, the file now describes the same server mail as mail 4, though with
  // a later receive time.
  queued.replace(queued.find("POP3-UIDL: U6"), 13, "POP3-UIDL: U4");
  test::WriteFileBytes(m_dir / "NEW" / "0000000006.ne$", queued);
  auto w = OpenReceiving();
  // The import takes the copy in as a sixth mail; finding it is left to the command.
  ASSERT_EQ(w->view->RowCount(), 6);
  ArticleCommands commands(*w->view, m_host, m_dir.Path());
  m_host.deleteDuplicates = false;
  commands.DetectDuplicates();
  ASSERT_TRUE(m_host.duplicatesFound);
  EXPECT_EQ(*m_host.duplicatesFound, 1u);
  EXPECT_EQ(commands.SelectedCount(), 1) << "the copy stays selected after a close";
  EXPECT_EQ(w->view->RowCount(), 6);
  // The same copy is found again, and this time the answer is to delete, so five rows remain.
  m_host.deleteDuplicates = true;
  commands.DetectDuplicates();
  EXPECT_EQ(w->view->RowCount(), 5);
  EXPECT_EQ(m_host.duplicateRooms.size(), 2u);
}

}  // namespace
}  // namespace taruvo

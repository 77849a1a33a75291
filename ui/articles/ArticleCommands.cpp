// The commands on the selected articles (see ArticleCommands.h).
#include "ui/articles/ArticleCommands.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "store/services/LongOperation.h"
#include "codec/header/AddressList.h"
#include "foundation/containers/CSortedStringArray.h"
#include "foundation/files/CXXFile.h"
#include "platform/services/UserPrompt.h"
#include "store/files/MAILADDATA.h"
#include "store/files/StoreReport.h"
#include "store/import/ArticleMoves.h"
#include "store/import/DuplicateProgress.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/ServerMailItems.h"
#include "store/room/RecordChanges.h"
#include "store/room/LogCompaction.h"
#include "store/room/CTArticleInfo.h"
#include "store/services/FlatMailboxTree.h"
#include "store/services/MailboxTree.h"
#include "store/services/MailboxTreeService.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/mailwindow/CTTitleDoc.h"
#include "ui/mailwindow/CTTitleView.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

// The recipient-side address texts of the Rid'o Zed candidates.
constexpr uint32_t kWhosWhoAddressOptions = 0x180000;

// The ideographic space U+3000 counts as a blank too; text made only of blanks becomes empty.
std::u16string TrimTrailingBlanks(std::u16string text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t' || text.back() == u'\u3000')) text.pop_back();
  return text;
}

// The test of the select-marked dialog's mark on one record.
bool HasChosenMark(int mark, const MAILADDATA& record, bool searchValid) {
  switch (mark) {
    case 0: return (record.flags & MailFlag::kUnread) != 0;
    case 1: return CTArticleData::IsArticleNew(record);
    // The hit flag counts only while the room's search is valid, so flags left from an outdated
    // search select nothing.
    case 2: return searchValid && (record.flags & MailFlag::kSearchHit) != 0;
    case 3: return (record.flags & MailFlag::kCheck) != 0;
    case 4: return (record.flags & MailFlag::kSpade) != 0;
    case 5: return (record.flags & MailFlag::kHeart) != 0;
    case 6: return (record.flags & MailFlag::kClub) != 0;
    case 7: return (record.flags & MailFlag::kDiamond) != 0;
    // The test is turned round: a mail is save planned when its deletable flag is clear.
    case 8: return (record.flags & MailFlag::kDeletable) == 0;
    case 9: return (record.flags & MailFlag::kContent) != 0;
    default: return false;
  }
}

// Tells the host's progress window each step and remembers a cancel.
class CancelWatch final : public DuplicateProgress {
 public:
  explicit CancelWatch(DuplicateProgress* inner) : m_inner(inner) {}
  void StartPhase(int phase, size_t range) override {
    if (m_inner) m_inner->StartPhase(phase, range);
  }
  bool Step(size_t position) override {
    // A cancel sticks: once the inner window has asked for it, each later step answers true, even
    // if the inner one then says false. Without an inner window no cancel can arise.
    if (m_inner && m_inner->Step(position)) m_cancelled = true;
    return m_cancelled;
  }
  bool Cancelled() const { return m_cancelled; }

 private:
  DuplicateProgress* m_inner;
  bool m_cancelled = false;
};

// Every article loses the to-be-removed flag.
void ClearRemovalMarks(CMailArticleData& store) {
  std::vector<uint32_t> none;
  RecordChanges(store).MarkRecordsInIdList(none, MailFlag::kToBeRemoved);
}

// A removal whose exclusive lock was refused after the windows stepped off:
// the mail stays, so the step-off's flags go under the shared lock still to
// be had, or a later step-off would pass over that mail as leaving.
void KeepSteppedOffMail(CTTitleDoc& doc) {
  if (CMailArticleData* held = doc.LockStore(false)) {
    ClearRemovalMarks(*held);
    doc.UnlockStore(0);
  }
}

}  // namespace

// The view and the host are kept by reference, so both must outlive this object.
ArticleCommands::ArticleCommands(CTTitleView& view, ArticleCommandHost& host, std::filesystem::path dataFolder)
    : m_view(view), m_host(host), m_dataFolder(std::move(dataFolder)) {}

CTTitleDoc& ArticleCommands::Doc() const { return m_view.Document(); }

bool ArticleCommands::StoreBusy() { return LongOperationScope::Active(); }

// The callers release the store before they come here, so no failure is shown with the store still
// locked.
void ArticleCommands::ShowReports() {
  for (const StoreReport& report : Doc().TakeReports()) ShowFailure(report.failure, report.kind);
}

// The largest int as the limit keeps the count from being cut short.
int ArticleCommands::SelectedCount() const { return m_view.Ctrl().GetSelectedCount(std::numeric_limits<int>::max()); }

// ---- delete

void ArticleCommands::DeleteSelected() {
  if (StoreBusy() || SelectedCount() == 0) return;
  // The question is asked only when the setting wants it. RemoveSelected tests StoreBusy again,
  // since it is also reached without this question.
  if (CurrentMailWindowSettings().confirmBeforeDelete && !CurrentPrompt().YesNo(kConfirmDelete, false)) return;
  RemoveSelected();
}

// Removal takes two exclusive locks. StepOffSelected flags the mails under the first and, with the
// store free, moves every window off them; the records go under the second. Between the two the
// lock may be refused, which is why the flags can need taking back.
void ArticleCommands::RemoveSelected() {
  if (StoreBusy()) return;
  m_view.ShowArticle(nullptr, false);
  int firstRow = -1;
  // False means the lock was refused or no record was selected; in both cases there is nothing to
  // remove.
  if (!StepOffSelected(firstRow, TitleDocView::CursorStep::Moved)) return;
  CMailArticleData* store = Doc().LockStore(true);
  if (store == nullptr) {
    KeepSteppedOffMail(Doc());
    return;
  }
  store->RemoveDeletedRecords(true, nullptr, true, true);
  Doc().UnlockStore(-1);
  ShowReports();
  ResumeAt(firstRow);
}

// Rows count from 0. With rows 3 to 5 of 10 removed, firstRow 3 now holds the former row 6, which
// is selected and shown. With rows 8 and 9 removed, 8 rows are left, so row 7 becomes current
// only. An empty list is left alone.
void ArticleCommands::ResumeAt(int firstRow) {
  const int rows = m_view.RowCount();
  if (firstRow >= 0 && firstRow < rows) {
    m_view.SetCurrentRow(firstRow);
    m_view.SelectRowAndShow(firstRow, true);
  } else if (rows > 0) {
    // Past the end: the new last row is current, and not shown.
    m_view.SetCurrentRow(rows - 1);
  }
}

// ---- move

uint64_t ArticleCommands::MoveSpaceNeeded(uint64_t count, uint64_t textBytes, uint64_t recordSize,
                                          uint64_t statusLength) {
  // Every product in 64 bits: a large selection must not wrap around.
  const uint64_t index = recordSize * count * 12 / 10 + 65536;
  // Multiplying by 12 before dividing by 10 adds a fifth in whole numbers; 12 / 10 on its own
  // would be 1. With 1000 mails, 5000000 text bytes and a status length of 50, this is 5052000 *
  // 12 / 10 + 65536 = 6127936.
  const uint64_t text = ((statusLength + 2) * count + textBytes) * 12 / 10 + 65536;
  // With a record size of 200, the same 1000 mails need 305536 bytes of index, so the sum is
  // 6433472.
  return index + text;
}

// The move goes in stages: list the targets and ask the user, measure the space, step the windows
// off, then copy and remove. The store is unlocked between stages, so each stage takes its own
// lock and fetches the selected records anew.
void ArticleCommands::MoveSelected() {
  if (StoreBusy()) return;
  CMailArticleData* store = Doc().LockStore(false);
  if (store == nullptr) return;
  std::vector<CRoomInfo*> targets;
  if (const MailboxTree* tree = CurrentMailboxTree()) {
    (void)store->ListMoveTargets(*tree, targets);
  } else {
    std::vector<uint32_t> registered;
    if (CRoomInfoArray* registry = CurrentRoomRegistry()) {
      // Without a mailbox tree, the registered rooms stand in for it as a flat list, in registry
      // order.
      for (size_t i = 0; i < registry->size(); ++i) registered.push_back((*registry)[i].id);
    }
    (void)store->ListMoveTargets(FlatMailboxTree(std::move(registered)), targets);
  }
  // The lock is given back before the dialog, so the store is not held while the user decides.
  Doc().UnlockStore(0);
  if (targets.empty() || SelectedCount() == 0) return;
  std::vector<std::u16string> names;
  std::vector<uint32_t> ids;
  for (const CRoomInfo* room : targets) {
    names.push_back(room->ShownName());
    // Names and ids are filled side by side, so the index chosen from the names also finds the
    // room's id.
    ids.push_back(room->id);
  }
  const std::optional<size_t> chosen = m_host.ChooseMoveTarget(names);
  // An index outside the list is treated like a cancel.
  if (!chosen || *chosen >= ids.size()) return;
  const uint32_t targetRoom = ids[*chosen];

  store = Doc().LockStore(false);
  if (store == nullptr) return;
  // The selection may have changed during the dialog, so it is read only now.
  std::vector<MAILADDATA*> records = m_view.SelectedRecords(*store);
  uint64_t textBytes = 0;
  for (const MAILADDATA* record : records) textBytes += record->length;
  const uint64_t needed =
      MoveSpaceNeeded(records.size(), textBytes, CMailArticleData::kRecordSize, store->GetStatusLineLength());
  Doc().UnlockStore(0);
  const std::optional<uint64_t> free = m_host.FreeBytes(m_dataFolder);
  // The need must be strictly below the free space: an equal amount is refused, and so is a volume
  // that cannot be measured. An empty selection ends without a message.
  if (records.empty() || !free || !(needed < *free)) {
    // Refused: the mail shown stays shown.
    if (!records.empty()) CurrentPrompt().Message(kNoDiskSpace, UserPrompt::Kind::Warning);
    return;
  }
  // Where every window's cursor was, for a move that fails: the cursors
  // leave the moved mail only once it has gone. Until then they are only
  // placed off it, so that a failed move has shown, marked read and entered
  // in the browse history no mail of the neighbours.
  std::vector<std::pair<TitleDocView*, std::pair<int, int>>> places;
  // The places must be noted before StepOffSelected, which moves the cursors of all these windows.
  for (TitleDocView* view : Doc().Views()) places.emplace_back(view, view->CursorAndAnchor());
  int firstRow = -1;
  if (!StepOffSelected(firstRow, TitleDocView::CursorStep::Placed)) return;
  const auto putBack = [&places] {
    for (const auto& [view, rows] : places) view->PutCursorAndAnchor(rows);
  };
  // Copy and removal in one exclusive section of both rooms: a refused
  // target lock or a short copy leaves both as they were.
  store = Doc().LockStore(true);
  if (store == nullptr) {
    KeepSteppedOffMail(Doc());
    putBack();
    return;
  }
  // The records read for the space check belonged to a lock released since, so they are fetched
  // again under this one.
  records = m_view.SelectedRecords(*store);
  // The flags have served their purpose once the windows are off the mails. Cleared before the
  // move, they cannot stay on mails that a failed move leaves behind.
  ClearRemovalMarks(*store);
  const Outcome moved = ArticleMoves(*store).MoveArticlesTo(records, targetRoom);
  Doc().UnlockStore(moved ? -1 : 0);
  // The cursors return to their places before the failure is shown.
  if (!moved) {
    putBack();
    ShowFailure(moved.Error());
  }
  ShowReports();
  if (!moved) return;
  // The other windows' steps stand; this window resumes at the first row.
  for (TitleDocView* view : std::vector<TitleDocView*>(Doc().Views())) {
    // This window is left out because ResumeAt places its cursor itself, at the first row of the
    // moved selection.
    if (view != &m_view) view->FinishPlacedStep();
  }
  // The shown mail is let go only after the move has succeeded; a refusal or failure above leaves
  // it on display.
  m_view.ShowArticle(nullptr, false);
  ResumeAt(firstRow);
}

// Flags the selected mails for removal and moves every window off them. It returns with the store
// unlocked, so the caller must lock again before it removes anything. A false return means that no
// window was moved.
bool ArticleCommands::StepOffSelected(int& firstRow, TitleDocView::CursorStep step) {
  CMailArticleData* store = Doc().LockStore(true);
  if (store == nullptr) return false;
  std::vector<uint32_t> ids;
  // SelectedRecords also fills firstRow, the row at which the caller later resumes.
  for (const MAILADDATA* record : m_view.SelectedRecords(*store, &firstRow)) ids.push_back(record->id);
  // This runs for an empty selection too, which clears flags left from before, just as
  // ClearRemovalMarks does.
  RecordChanges(*store).MarkRecordsInIdList(ids, MailFlag::kToBeRemoved);
  Doc().UnlockStore(0);
  if (ids.empty()) return false;
  // Every window of the document steps off the articles before they go, so
  // that its rebuild finds its cursor's article again.
  for (TitleDocView* other : std::vector<TitleDocView*>(Doc().Views())) other->MoveOffRemovedArticles(step);
  return true;
}

// ---- selection

void ArticleCommands::SelectAll() {
  for (int row = 0; row < m_view.RowCount(); ++row) m_view.Ctrl().SetRowSelected(row, true);
  // The rows are changed first and painted once at the end.
  m_view.Ctrl().RepaintAll();
}

void ArticleCommands::InvertSelection() {
  for (int row = 0; row < m_view.RowCount(); ++row) {
    m_view.Ctrl().SetRowSelected(row, !m_view.Ctrl().Logic().IsRowSelected(row));
  }
  m_view.Ctrl().RepaintAll();
}

// The marks do not follow the numeric order of the modes: 600 gives 3 (check), but 500 gives 8
// (save planned). An unknown mode starts the dialog at 0 (unread).
int ArticleCommands::MarkIndexOfBrowseMode(int32_t browseMode) {
  switch (browseMode) {
    case 100: return 0;
    case 200: return 1;
    case 300: return 2;
    case 600: return 3;
    case 700: return 4;
    case 800: return 5;
    case 900: return 6;
    case 1000: return 7;
    case 500: return 8;
    default: return 0;
  }
}

void ArticleCommands::SelectMarked(int32_t browseMode) {
  SelectMarkedChoice choice;
  // The mark only presets the dialog, which edits choice in place; the user may pick another.
  choice.mark = MarkIndexOfBrowseMode(browseMode);
  if (!m_host.ChooseMarked(choice)) return;
  const int count = ApplySelectMarked(choice);
  std::u16string text = u"";
  // The digits are plain ASCII, so each char widens to the same UTF-16 character.
  for (const char c : std::to_string(count)) text += static_cast<char16_t>(c);
  text += u"  ";
  text += kSelectedCountSuffix;
  CurrentPrompt().Message(text, UserPrompt::Kind::Information);
}

int ArticleCommands::ApplySelectMarked(const SelectMarkedChoice& choice) {
  CMailArticleData* store = Doc().LockStore(false);
  // With the lock refused the selection stays as it is, and its present size is the answer.
  if (store == nullptr) return SelectedCount();
  const CRoomInfo* room = Doc().Room();
  const bool searchValid = room != nullptr && room->searchValid != 0;
  TrCtrlLogic& list = m_view.Ctrl().Logic();
  for (int row = 0; row < m_view.RowCount(); ++row) {
    const MAILADDATA* record = m_view.RecordAt(*store, row);
    // A row without a record keeps its selection, whatever the condition.
    if (record == nullptr) continue;
    // The inequality flips the test when notMarked is set: a checked mail gives true != true, so
    // false, and an unchecked one gives false != true, so true.
    const bool test = HasChosenMark(choice.mark, *record, searchValid) != choice.notMarked;
    const bool selected = list.IsRowSelected(row);
    switch (choice.condition) {
      // For a selected row whose test fails, OR keeps it selected, AND drops it, and the default
      // drops it as well, since it ignores the old selection.
      case 1: list.SetRowSelected(row, selected || test); break;
      case 2: list.SetRowSelected(row, selected && test); break;
      default: list.SetRowSelected(row, test); break;
    }
  }
  Doc().UnlockStore(-2);
  m_view.Ctrl().RepaintAll();
  return SelectedCount();
}

bool ArticleCommands::CanSelectThread() {
  CMailArticleData* store = Doc().LockStore(false);
  if (store == nullptr) return false;
  // Both conditions are needed: the thread commands start from the current row's record and use
  // the thread data.
  const bool can = store->IsThreadDataValid() && m_view.CurrentRow() >= 0;
  Doc().UnlockStore(0);
  return can;
}

// The caller must hold the store's lock, since records are read here. The rows are set from the
// records' selected flag, and a row without a record is deselected.
void ArticleCommands::FollowRecordSelection(CMailArticleData& store) {
  for (int row = 0; row < m_view.RowCount(); ++row) {
    const MAILADDATA* record = m_view.RecordAt(store, row);
    m_view.Ctrl().SetRowSelected(row, record != nullptr && (record->flags & MailFlag::kSelected) != 0);
  }
  m_view.Ctrl().RepaintAll();
}

void ArticleCommands::SelectThread() {
  CMailArticleData* store = Doc().LockStore(false);
  if (store == nullptr) return;
  if (store->IsThreadDataValid()) {
    if (const MAILADDATA* record = m_view.RecordAt(*store, m_view.CurrentRow())) {
      // The store works on records by id and knows no rows; FollowRecordSelection then carries its
      // choice over to the list.
      store->SelectThread(record->id);
      FollowRecordSelection(*store);
    }
  }
  Doc().UnlockStore(0);
}

void ArticleCommands::SelectSubtree() {
  CMailArticleData* store = Doc().LockStore(false);
  if (store == nullptr) return;
  if (store->IsThreadDataValid()) {
    if (const MAILADDATA* record = m_view.RecordAt(*store, m_view.CurrentRow())) {
      store->SelectSubtree(record->id);
      FollowRecordSelection(*store);
    }
  }
  Doc().UnlockStore(0);
}

// ---- marks

void ArticleCommands::ChangeMarks(uint32_t set, uint32_t clear, uint32_t toggle) {
  if (StoreBusy()) return;
  CMailArticleData* store = Doc().LockStore(true);
  if (store == nullptr) return;
  // The records are fetched under the same exclusive lock that covers the change, so the pointers
  // are current when the flags are written.
  const std::vector<MAILADDATA*> records = m_view.SelectedRecords(*store);
  RecordChanges(*store).ChangeRecordFlags(records, set, clear, toggle, false);
  Doc().UnlockStore(-3);
}

void ArticleCommands::SetDownloadMark(int mode) {
  if (StoreBusy()) return;
  CMailArticleData* store = Doc().LockStore(true);
  if (store == nullptr) return;
  const std::vector<MAILADDATA*> records = m_view.SelectedRecords(*store);
  // The mode is cast unchecked, so the caller must pass a value of ServerDownloadMode.
  ServerMailItems(*store).SyncServerMailList(records, static_cast<ServerMailItems::ServerDownloadMode>(mode));
  Doc().UnlockStore(-3);
}

void ArticleCommands::ReserveDownload() {
  if (StoreBusy()) return;
  CMailArticleData* store = Doc().LockStore(true);
  if (store == nullptr) return;
  const std::vector<MAILADDATA*> records = m_view.SelectedRecords(*store);
  ServerMailItems(*store).ShowServerMailList(records);
  Doc().UnlockStore(-3);
}

// ---- the store as a whole

void ArticleCommands::CompactStore() {
  if (StoreBusy()) return;
  CMailArticleData* store = Doc().LockStore(true);
  if (store == nullptr) return;
  (void)LogCompaction(*store).Compact(true, true);
  Doc().UnlockStore(0);
  ShowReports();
}

void ArticleCommands::DeleteAttachments() {
  if (StoreBusy()) return;
  CMailArticleData* store = Doc().LockStore(false);
  if (store == nullptr) return;
  // The permission is copied out under a shared lock, which is released before any question is
  // asked. The exclusive lock is taken only after the user has agreed.
  const bool allowed = store->Offered().deleteAttachments;
  Doc().UnlockStore(0);
  if (!allowed) return;
  if (m_host.AccessRunning()) {
    CurrentPrompt().Message(kAccessRunning, UserPrompt::Kind::Warning);
    return;
  }
  // The hold lasts until the method returns, so no access can start during the questions or the
  // deletion.
  const std::shared_ptr<void> hold = m_host.HoldTimerAccess();
  if (!CurrentPrompt().YesNo(u"選択されたメールに含まれるすべての添付ファイルを削除します。よろしいですか？", false)) {
    return;
  }
  const ArticleCommandHost::Answer keep =
      m_host.YesNoCancel(u"添付されていたファイルの名前をメールテキストの末尾に記録しますか？");
  // Cancel gives up the whole command, while No still deletes the attachments and only leaves
  // their names unrecorded.
  if (keep == ArticleCommandHost::Answer::Cancel) return;
  store = Doc().LockStore(true);
  if (store == nullptr) return;
  (void)store->DeleteAttachments(m_view.SelectedRecords(*store), keep == ArticleCommandHost::Answer::Yes);
  Doc().UnlockStore(0);
  ShowReports();
  // The shown article again, from its new copy, without marking it read.
  m_view.ShowArticleById(m_view.ShownArticleId(), false);
  m_view.Ctrl().RepaintAll();
}

void ArticleCommands::DetectDuplicates() {
  if (StoreBusy()) return;
  if (m_host.AccessRunning()) {
    CurrentPrompt().Message(kAccessRunning, UserPrompt::Kind::Warning);
    return;
  }
  const std::shared_ptr<void> hold = m_host.HoldTimerAccess();
  // Carries the user's decision out of the block below. RemoveSelected returns at once while a
  // long operation is active, so it can run only after busy has been destroyed.
  bool remove = false;
  {
    // The dialog lets events run while it searches and waits: no
    // store-changing command, no close and no access may start meanwhile.
    LongOperationScope busy;
    CMailArticleData* store = Doc().LockStore(true);
    if (store == nullptr) return;
    const CRoomInfo* room = Doc().Room();
    // The dialog is declared after busy and so is destroyed before it: its window is gone by the
    // time other commands are let in again.
    std::unique_ptr<DuplicateDialog> dialog = m_host.ShowDuplicateDialog(room ? room->ShownName() : u"");
    CancelWatch watch(dialog.get());
    std::vector<uint8_t> result;
    store->DetectDuplicates(result, watch);
    // After a cancel neither the record flags nor the row selection are touched, and no choice is
    // awaited.
    if (!watch.Cancelled()) {
      size_t count = 0;
      for (int row = 0; row < m_view.RowCount(); ++row) {
        MAILADDATA* record = m_view.RecordAt(*store, row);
        if (record == nullptr) continue;
        // The result is indexed by record and not by row, as a row may show any record. The
        // distance from record 0 gives that index, which relies on the records lying in one
        // contiguous array.
        const size_t index = static_cast<size_t>(record - store->GetRecord(0));
        // A record beyond the end of the result counts as no duplicate.
        const bool duplicate = index < result.size() && result[index] != 0;
        // The record's flag and the row's selection are set together, and the old selection is
        // replaced. RemoveSelected can then take the duplicates as an ordinary selection.
        record->flags = duplicate ? (record->flags | MailFlag::kSelected) : (record->flags & ~MailFlag::kSelected);
        m_view.Ctrl().SetRowSelected(row, duplicate);
        // Only duplicates with a row in this view are counted, which are the ones a removal would
        // take.
        count += duplicate ? 1 : 0;
      }
      dialog->ShowResult(count);
    }
    Doc().UnlockStore(0);
    ShowReports();
    m_view.Ctrl().RepaintAll();
    // The choice is awaited with the store free again.
    if (!watch.Cancelled()) remove = dialog->WaitForChoice();
  }
  // The access hold is still alive here, so it covers the removal too.
  if (remove) RemoveSelected();
}

// ---- the address book

void ArticleCommands::WhosWho() {
  CMailArticleData* store = Doc().LockStore(false);
  if (store == nullptr) return;
  CXXFile log(CTArticleData::kTextBlockSize);
  // If the text cannot be opened, the lookup goes on with a null log.
  const bool open = store->OpenTextForRead(log);
  // Each entry joins address and name with a backspace character, after trailing blanks are cut
  // from both.
  CSortedStringArray candidates;
  bool several = false, none = false;
  for (MAILADDATA* record : m_view.SelectedRecords(*store)) {
    CTArticleInfo info;
    (void)store->GetRecipientDisplayInfo(*record, kWhosWhoAddressOptions, info, open ? &log : nullptr);
    const std::u16string& text = info[CTArticleInfo::kOtherAddress];
    std::vector<std::u16string> addresses;
    SplitAddressList(text, addresses);
    // A text of eight asterisks is handled like a missing address.
    if (text.empty() || text == u"********" || addresses.empty()) {
      none = true;
    } else if (addresses.size() > 1) {
      several = true;
    } else {
      (void)candidates.InsertSorted(TrimTrailingBlanks(addresses.front()) + u'\b' +
                                        TrimTrailingBlanks(info[CTArticleInfo::kOtherName]),
                                    true);
    }
  }
  if (open) log.Close();
  Doc().UnlockStore(0);
  // The loop only sets flags, so each message appears at most once, however many mails caused it,
  // and only after the store is unlocked.
  if (several) {
    CurrentPrompt().Message(u"複数アドレスへの同報メールの送信先はRid'o Zedリストへの自動追加・自動選択ができません。",
                            UserPrompt::Kind::Information);
  }
  if (none) {
    CurrentPrompt().Message(u"アドレスのないアーティクルはRid'o Zedリストへの自動追加・自動選択ができません。",
                            UserPrompt::Kind::Information);
  }
  std::vector<std::u16string> entries;
  for (size_t i = 0; i < candidates.GetCount(); ++i) entries.push_back(candidates.GetAt(i));
  // The launcher is called even when no candidate was found, then with an empty list.
  CurrentLinkLauncher().OpenWhosWho(entries);
}

}  // namespace taruvo

// The compose window's document.
#include "compose/document/CMesEditDoc.h"

#include "compose/document/AutoSaveCopy.h"
#include "compose/document/DraftEncoding.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "editor/CTediEditor.h"
#include "editor/DraftFiles.h"
#include "editor/EditorFiles.h"
#include "foundation/files/SharedFileAccess.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Reads the draft as its bytes are written. A draft in neither UTF-8 nor
// Shift_JIS is shown as well as it can be, but its bytes are kept beside it
// first, so that saving the shown text loses nothing.
Outcome LoadDraftText(CTediData& data, const std::filesystem::path& draft, UserPrompt& prompt) {
  std::string bytes;
  switch (ReadFileLimited(draft, CTediData::kMaxFileBytes, bytes)) {
    case FileReadResult::Read:
      break;
    case FileReadResult::CannotOpen:
      return Failure{draft, u"ファイルを開けません。"};
    case FileReadResult::TooLarge:
      return Failure{draft, std::u16string(CTediData::kFileTooLargeMessage)};
  }
  const DraftBytes kind = ClassifyDraftBytes(bytes);
  if (kind == DraftBytes::Unknown) {
    // The copy's name is the whole draft name plus the suffix, so a.STX is kept as a.STX.ORG. If
    // it cannot be written, loading stops here, before the text can be shown and saved over the
    // only original.
    std::filesystem::path kept = draft;
    kept += ".ORG";
    if (!ReplaceDraftFile(kept, bytes)) return Failure{kept, u"ファイルを作成できません。"};
    prompt.Message(u"下書きの文字コードがUTF-8でもShift_JISでもありません。元のファイルを" + Utf8ToUtf16(kept.string()) +
                       u"として残しました。",
                   UserPrompt::Kind::Warning);
  }
  // Only UTF-8 is decoded from the bytes already read; the other kinds are left to LoadFile, which
  // is given the path.
  if (kind != DraftBytes::Utf8) return data.LoadFile(draft);
  const bool whole = data.SetText(DecodeDraftBytes(bytes, kind));
  data.SetChangeBits(0);
  // Too many lines is reported as a failure although SetText has already run; OnOpenDocument tells
  // this case apart with IsTruncated and goes on.
  if (!whole) return Failure{{}, std::u16string(CTediData::kTooManyLinesMessage)};
  return {};
}

}  // namespace

CMesEditDoc::CMesEditDoc(CTediEditor& editor, const ComposeServices& services)
    : m_editor(editor), m_services(services) {}

CMesEditDoc::~CMesEditDoc() = default;

bool CMesEditDoc::OnOpenDocument(const std::filesystem::path& draft) {
  CTediData& data = m_editor.Data();
  const std::filesystem::path copy = GetAutoSavePath(draft, m_services.uploadFolder);
  // An autosave copy that loads wins over the draft, which is then not read at all. This is how
  // text kept by KeepForNextRun or by a timer tick comes back.
  if (!copy.empty() && data.LoadAutoBackup(copy)) {
    const DraftFileFacts facts = ReadDraftFileFacts(draft);
    // An empty file does not count as a saved draft. The flag later decides whether closing
    // returns the item to the list or removes it.
    m_draftOnDisk = facts.exists && facts.size > 0;
    m_editor.SetCaret(0, 0, false);
    m_modified = false;
    return true;
  }
  if (Outcome loaded = LoadDraftText(data, draft, m_services.prompt); !loaded) {
    ShowFailure(m_services.prompt, loaded.Error());
    // A draft cut at the line limit still opens; saving it asks first.
    if (!data.IsTruncated()) return false;
  }
  const std::filesystem::path flags = LineFlagPath(draft);
  const DraftFileFacts text = ReadDraftFileFacts(draft), flagFacts = ReadDraftFileFacts(flags);
  // Line flags older than the draft belong to an earlier text and are skipped. Equal times are
  // accepted: a draft at 2000 ns takes flags from 2000 ns but not from 1999 ns.
  if (text.exists && flagFacts.exists && flagFacts.nanos >= text.nanos) data.LoadLineFlags(flags);
  m_editor.SetCaret(0, 0, false);
  m_draftOnDisk = true;
  m_modified = false;
  return true;
}

Outcome CMesEditDoc::OnSaveDocument(const std::filesystem::path& draft) {
  CTediData& data = m_editor.Data();
  Outcome saved;
  if (IsUploadDraftPath(draft, m_services.uploadFolder)) {
    // The namespace is needed because the member SaveDraft, which takes no arguments, hides the
    // free function.
    saved = taruvo::SaveDraft(data, draft, m_services.prompt);
  } else {
    saved = data.SaveTextFile(draft);
  }
  // On failure the modified mark and the autosave copy both stay, so the text can still be
  // recovered.
  if (!saved) return saved;
  m_modified = false;
  // Must follow a successful save: a copy left behind would be loaded in place of the newer draft
  // at the next opening.
  DropAutoSave();
  return saved;
}

void CMesEditDoc::SetToDoItem(CSendMailToDoItem* item) {
  // The pointer is borrowed; the methods that give the item back or remove it set it to null, and
  // a null item is a valid state.
  m_item = item;
  m_title = std::u16string(kTitle);
  m_modified = true;
  if (item == nullptr) return;
  m_editor.SetQuoteMark(item->Leader);
  NotifySelectItem();
  // Writes the first copy at once, without waiting for a timer tick.
  AutoSave();
}

void CMesEditDoc::NotifySelectItem() {
  if (m_item != nullptr && m_services.selectItem) m_services.selectItem(*m_item);
}

void CMesEditDoc::SetText(std::u16string_view text) {
  if (!m_editor.SetText(text)) m_services.prompt.Message(CTediData::kTooManyLinesMessage, UserPrompt::Kind::Warning);
}

std::filesystem::path CMesEditDoc::AutoSavePath() const {
  if (m_item == nullptr) return {};
  const std::filesystem::path draft = m_item->GetFilePath();
  if (draft.empty()) return {};
  return GetAutoSavePath(draft, m_services.uploadFolder);
}

void CMesEditDoc::AutoSave() {
  // The setting is asked on each call, so a change applies from the next tick; a callback that is
  // not set counts as off.
  if (m_item == nullptr || !m_services.autoSaveOn || !m_services.autoSaveOn()) return;
  const std::filesystem::path copy = AutoSavePath();
  if (copy.empty()) return;
  // A failing copy is told once, not at every tick; the text stays in the
  // window and the next tick tries again.
  if (Outcome saved = m_editor.Data().SaveAutoBackup(copy); !saved) {
    if (!m_autoSaveFailed) ShowFailure(m_services.prompt, saved.Error(), UserPrompt::Kind::Warning);
    m_autoSaveFailed = true;
  } else {
    // Success rearms the message, so a later failure is told again.
    m_autoSaveFailed = false;
  }
}

void CMesEditDoc::DropAutoSave() {
  // The path comes from m_item, so callers must drop the copy before they set m_item to null.
  const std::filesystem::path copy = AutoSavePath();
  if (copy.empty()) return;
  std::error_code error;
  // symlink_status looks at the link itself, so a link whose target is gone is still found and
  // removed.
  if (std::filesystem::exists(std::filesystem::symlink_status(copy, error))) (void)DeleteOrTruncateFile(copy);
}

bool CMesEditDoc::CanAttachFiles() const { return m_item != nullptr && m_item->Cmd == CToDoItem::kSendMail; }

bool CMesEditDoc::CanShowOrigin() const { return m_item != nullptr && m_item->HasOrigin(); }

void CMesEditDoc::SaveToDoListLocked() {
  // The caller holds the to-do lock.
  CToDoListHandle handle(m_services.container);
  const Outcome saved = m_services.saves.Save(LockToDoList(handle));
  // The failure is only stored here because the to-do lock is held; callers tell it with
  // TellPendingSaveFailure after their lock scope ends. A failure without text is not kept.
  if (!saved && !saved.Error().text.empty()) m_pendingSaveFailure = saved.Error();
}

void CMesEditDoc::TellPendingSaveFailure() {
  if (!m_pendingSaveFailure) return;
  const Failure failure = *m_pendingSaveFailure;
  // Cleared before the callback runs, so a nested call cannot tell the same failure twice.
  m_pendingSaveFailure.reset();
  if (m_services.saveFailed) m_services.saveFailed(failure);
}

void CMesEditDoc::ClearItemBitsAndCheck(uint32_t bits) {
  // The bits and the file check share one lock, so no other holder sees the new bits with an
  // unchecked list. m_item must not be null.
  CToDoListHandle handle(m_services.container);
  CToDoList& list = LockToDoList(handle);
  m_item->Stat &= ~bits;
  (void)list.CheckFilesChanged();
}

void CMesEditDoc::ReopenItemAndCheck() {
  CToDoListHandle handle(m_services.container);
  CToDoList& list = LockToDoList(handle);
  m_item->ReopenForSending();
  (void)list.CheckFilesChanged();
}

bool CMesEditDoc::OnReserve() {
  if (m_item == nullptr) return true;
  std::u16string error;
  // A text that fails the trial build can still be reserved, but only if the user says so;
  // refusing leaves everything unchanged.
  if (!m_item->TestBuild(m_editor.Data().GetText(), error)) {
    if (!m_services.prompt.YesNo(error + std::u16string(kReserveAnywayQuestion), false)) return false;
  }
  bool reserve = true;
  // Read before the reservation step, since the test after it needs the state the mail had on
  // entry.
  const bool wasSent = (m_item->Stat & CToDoItem::kSent) != 0;
  if (wasSent) {
    const ResendAnswer answer = m_services.askResend ? m_services.askResend() : ResendAnswer::Cancel;
    if (answer == ResendAnswer::Cancel) return false;
    // Answering No for a sent mail skips the reservation but still saves the text and returns the
    // item below. Cancel, also assumed when there is no callback, changes nothing.
    reserve = answer == ResendAnswer::Yes;
  }
  // The run kind is settled first: a refused or cancelled reservation
  // leaves the draft on disk as it was. Until the text is saved below, the
  // editing mark keeps the item from going out.
  if (reserve) {
    if (!ReserveToDoItems({m_item}, true, m_services.reservation)) return false;
    // Reserving again is the user's word that the mail should go, also
    // one given up after its recipients were refused.
    if (wasSent || m_item->IsGivenUp()) ReopenItemAndCheck();
  }
  // A failed save keeps the window, the item and the autosave copy.
  if (Outcome saved = OnSaveDocument(m_item->GetFilePath()); !saved) {
    if (!saved.Error().text.empty()) ShowFailure(m_services.prompt, saved.Error());
    return false;
  }
  m_draftOnDisk = true;
  // Comes after the save, so the item becomes free to go out only with its final text on disk.
  ClearItemBitsAndCheck(CToDoItem::kEditing);
  ReturnItemToList();
  return true;
}

void CMesEditDoc::ReturnItemToList() {
  // Text not yet saved to the draft is lost here; callers either save first or have the user's
  // agreement.
  DropAutoSave();
  {
    CToDoListHandle handle(m_services.container);
    (void)LockToDoList(handle);
    m_item->Stat &= ~CToDoItem::kEditing;
    // Marks the item for rereading, as its draft may have changed while the window held it.
    m_item->rereadPending = true;
    m_item = nullptr;
    if (m_services.toDoChanged) m_services.toDoChanged();
    SaveToDoListLocked();
  }
  // Runs after the block has released its lock handle.
  TellPendingSaveFailure();
}

void CMesEditDoc::RemoveItemAndDiscard() {
  DropAutoSave();
  {
    CToDoListHandle handle(m_services.container);
    CToDoList& list = LockToDoList(handle);
    (void)list.RemoveItem(m_item);
    // Once the item has left the list the pointer must not be used again.
    m_item = nullptr;
    SaveToDoListLocked();
  }
  if (m_services.toDoChanged) m_services.toDoChanged();
  TellPendingSaveFailure();
}

bool CMesEditDoc::OnCancelReservation() {
  if (!m_services.prompt.YesNo(kDiscardQuestion, false)) return false;
  m_modified = false;
  if (m_item != nullptr) RemoveItemAndDiscard();
  return true;
}

bool CMesEditDoc::OnCancelEdit() {
  if (m_item == nullptr) {
    m_modified = false;
    return true;
  }
  // Without a saved draft there is nothing to go back to, so the request is refused without a
  // question.
  if (!m_draftOnDisk) return false;
  if (!m_services.prompt.YesNo(kRevertQuestion, false)) return false;
  ReturnItemToList();
  m_modified = false;
  return true;
}

void CMesEditDoc::OnAttachFiles() {
  if (!CanAttachFiles()) return;
  m_services.actions.AttachFiles(*m_item);
  {
    CToDoListHandle handle(m_services.container);
    (void)LockToDoList(handle).CheckFilesChanged();
    SaveToDoListLocked();
  }
  TellPendingSaveFailure();
}

void CMesEditDoc::OnShowOrigin() {
  if (CanShowOrigin()) m_services.actions.ShowOrigin(*m_item);
}

void CMesEditDoc::OnEditReservationInfo() {
  if (m_item != nullptr) m_services.actions.EditReservationInfo(*m_item);
}

Outcome CMesEditDoc::KeepForNextRun() {
  if (m_item == nullptr) return {};
  const std::filesystem::path copy = AutoSavePath();
  // Fails when the draft has no autosave path, because nothing could then bring the text back; the
  // item stays with the window.
  if (copy.empty()) return Failure{m_item->GetFilePath(), u"ファイルを作成できません。"};
  // Written even when the text did not change since the last copy: the
  // copy is what brings the window back.
  if (!ReplaceDraftFile(copy, m_editor.Data().AutoBackupImage())) return Failure{copy, u"ファイルを作成できません。"};
  {
    // The reservation stays as it was; only this window lets it go.
    CToDoListHandle handle(m_services.container);
    (void)LockToDoList(handle);
    m_item->Stat &= ~CToDoItem::kEditing;
    // Unlike ReturnItemToList, this leaves the autosave copy in place for OnOpenDocument to find.
    m_item = nullptr;
  }
  m_modified = false;
  return {};
}

void CMesEditDoc::SaveDraft() {
  if (m_item == nullptr) return;
  if (Outcome saved = OnSaveDocument(m_item->GetFilePath()); !saved) {
    if (!saved.Error().text.empty()) ShowFailure(m_services.prompt, saved.Error());
    return;
  }
  // From now on closing offers to go back to this draft instead of discarding the mail. The item
  // keeps its editing mark.
  m_draftOnDisk = true;
  CToDoListHandle handle(m_services.container);
  (void)LockToDoList(handle).CheckFilesChanged();
}

// Saves no text: it asks, then returns or removes the item. True means the window may close.
bool CMesEditDoc::SaveModified() {
  if (m_item == nullptr) return true;
  if (!AskToClose()) return false;
  CloseAsAnswered();
  return true;
}

bool CMesEditDoc::AskToClose() {
  if (m_item == nullptr) return true;
  // Only asks and changes nothing, so a caller can collect the answer first and run
  // CloseAsAnswered later.
  return m_services.prompt.YesNo(m_draftOnDisk ? kRevertQuestion : kDiscardQuestion, false);
}

void CMesEditDoc::CloseAsAnswered() {
  if (m_item != nullptr) {
    // Uses the same flag that chose the question, so it must not change between the two calls.
    if (m_draftOnDisk) {
      ReturnItemToList();
    } else {
      RemoveItemAndDiscard();
    }
  }
  m_modified = false;
}

}  // namespace taruvo

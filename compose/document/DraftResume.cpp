// Drafts left open by an earlier run.
#include "compose/document/DraftResume.h"

#include "compose/document/AutoSaveCopy.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "foundation/files/SharedFileAccess.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {
namespace {

// A non-empty autosave copy not older than a non-empty draft; a copy older
// than its draft is deleted.
bool HasNewerAutoSaveCopy(const CSendMailToDoItem& item, const std::filesystem::path& uploadFolder) {
  const std::filesystem::path copy = GetAutoSavePath(item.GetFilePath(), uploadFolder);
  if (copy.empty()) return false;
  const DraftFileFacts copyFacts = ReadDraftFileFacts(copy);
  if (!copyFacts.exists || copyFacts.size == 0) return false;
  const DraftFileFacts draft = ReadDraftFileFacts(item.GetFilePath());
  // Only a strictly newer draft outdates the copy; equal times keep it. An empty draft never does,
  // since the copy then holds the only text.
  if (draft.exists && draft.size > 0 && draft.nanos > copyFacts.nanos) {
    (void)DeleteOrTruncateFile(copy);
    return false;
  }
  return true;
}

}  // namespace

// Returns bare pointers to entries of the list, good only while those entries stay in it. Besides
// searching, it deletes outdated copies through HasNewerAutoSaveCopy.
std::vector<CSendMailToDoItem*> FindDraftsLeftOpen(CToDoListContainer& container,
                                                   const std::filesystem::path& uploadFolder) {
  std::vector<CSendMailToDoItem*> found;
  CToDoListHandle handle(container);
  CToDoList& list = LockToDoList(handle);
  for (const auto& entry : list.Items()) {
    auto* item = dynamic_cast<CSendMailToDoItem*>(entry.get());
    if (item == nullptr || (item->Stat & CToDoItem::kSent) != 0 || !item->HasFile()) continue;
    // The copy check stands first on purpose: with the operands swapped, an item with leftInEditor
    // set would skip it and its outdated copy would stay on disk.
    if (HasNewerAutoSaveCopy(*item, uploadFolder) || item->leftInEditor) found.push_back(item);
  }
  return found;
}

std::vector<CSendMailToDoItem*> DraftsToResume(CToDoListContainer& container, const std::filesystem::path& uploadFolder,
                                               bool useExternalEditor) {
  std::vector<CSendMailToDoItem*> drafts = FindDraftsLeftOpen(container, uploadFolder);
  // Cleared only after the search has run, because the search is what deletes the stale copies.
  if (useExternalEditor) drafts.clear();
  return drafts;
}

// Goes by the leftInEditor flag alone: unlike FindDraftsLeftOpen it neither asks for a draft file
// nor reads or deletes copies.
std::vector<CSendMailToDoItem*> DraftsLeftInEditor(CToDoListContainer& container) {
  std::vector<CSendMailToDoItem*> found;
  CToDoListHandle handle(container);
  CToDoList& list = LockToDoList(handle);
  for (const auto& entry : list.Items()) {
    auto* item = dynamic_cast<CSendMailToDoItem*>(entry.get());
    if (item != nullptr && item->leftInEditor && (item->Stat & CToDoItem::kSent) == 0) found.push_back(item);
  }
  return found;
}

// The drafts must still be in the list, as they are dereferenced unchecked. Changes and save share
// one handle. The autosave copies are not touched, so a later start can find these drafts again
// through their copies even with the flag cleared.
Outcome HoldDraftsLeftOpen(std::span<CSendMailToDoItem* const> drafts, CToDoListContainer& container,
                           ToDoListSaves& saves) {
  CToDoListHandle handle(container);
  CToDoList& list = LockToDoList(handle);
  for (CSendMailToDoItem* item : drafts) {
    item->Pend = CToDoItem::kHeld;
    item->leftInEditor = false;
  }
  return saves.Save(list);
}

}  // namespace taruvo

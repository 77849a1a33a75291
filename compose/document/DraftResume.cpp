// Drafts left open by an earlier run.
#include "compose/document/DraftResume.h"

#include "compose/document/AutoSaveCopy.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "foundation/files/SharedFileAccess.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {
std::vector<CSendMailToDoItem*> FindDraftsLeftOpen(CToDoListContainer& container,
                                                   const std::filesystem::path& uploadFolder) {
  std::vector<CSendMailToDoItem*> found;
  CToDoListHandle handle(container);
  CToDoList& list = LockToDoList(handle);
  for (const auto& entry : list.Items()) {
    auto* item = dynamic_cast<CSendMailToDoItem*>(entry.get());
    if (item == nullptr || (item->Stat & CToDoItem::kSent) != 0 || !item->HasFile()) continue;
    const std::filesystem::path copy = GetAutoSavePath(item->GetFilePath(), uploadFolder);
    if (copy.empty()) continue;
    const DraftFileFacts copyFacts = ReadDraftFileFacts(copy);
    if (!copyFacts.exists || copyFacts.size == 0) continue;
    const DraftFileFacts draft = ReadDraftFileFacts(item->GetFilePath());
    if (draft.exists && draft.size > 0 && draft.nanos > copyFacts.nanos) {
      (void)DeleteOrTruncateFile(copy);
      continue;
    }
    found.push_back(item);
  }
  return found;
}

std::vector<CSendMailToDoItem*> DraftsToResume(CToDoListContainer& container, const std::filesystem::path& uploadFolder,
                                               bool useExternalEditor) {
  std::vector<CSendMailToDoItem*> drafts = FindDraftsLeftOpen(container, uploadFolder);
  if (useExternalEditor) drafts.clear();
  return drafts;
}

Outcome HoldDraftsLeftOpen(std::span<CSendMailToDoItem* const> drafts, CToDoListContainer& container,
                           ToDoListSaves& saves) {
  CToDoListHandle handle(container);
  CToDoList& list = LockToDoList(handle);
  for (CSendMailToDoItem* item : drafts) item->Pend = CToDoItem::kHeld;
  return saves.Save(list);
}

}  // namespace taruvo

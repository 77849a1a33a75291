// Drafts left open by an earlier run.
#include "compose/document/DraftResume.h"

#include <sys/stat.h>

#include "compose/document/AutoSaveCopy.h"
#include "compose/todo/CToDoListContainer.h"
#include "foundation/SharedFileAccess.h"

namespace taruvo {
namespace {

struct ResumeFileFacts {
  bool exists = false;
  int64_t size = 0;
  int64_t nanos = 0;
};

ResumeFileFacts ResumeFacts(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return {true, static_cast<int64_t>(st.st_size),
          static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

}  // namespace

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
    const ResumeFileFacts copyFacts = ResumeFacts(copy);
    if (!copyFacts.exists || copyFacts.size == 0) continue;
    const ResumeFileFacts draft = ResumeFacts(item->GetFilePath());
    if (draft.exists && draft.size > 0 && draft.nanos > copyFacts.nanos) {
      (void)DeleteOrTruncateFile(copy);
      continue;
    }
    found.push_back(item);
  }
  return found;
}

}  // namespace taruvo

/*
 * Saves and restores the searcher list as one guarded object file, with Serialize handling both
 * directions and a null result from the loader replaced by an empty list.
 */
#include "sort/searcher/CStringSearcherList.h"

#include <algorithm>

#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CStringSearcherList, CObject, 0)

std::unique_ptr<CStringSearcherList> CStringSearcherList::Load(const std::filesystem::path& dataFolder) {
  auto list = LoadGuardedObjectFile<CStringSearcherList>(dataFolder / kSearcherListFileName,
                                                         kSearcherListDescription);
  return list ? std::move(list) : std::make_unique<CStringSearcherList>();
}

bool CStringSearcherList::Save(const std::filesystem::path& dataFolder, const CStringSearcherList& list) {
  return SaveGuardedObjectFile(dataFolder / kSearcherListFileName, list, kSearcherListDescription);
}

void CStringSearcherList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(0);
    WriteObjectList(ar, m_searchers);
    return;
  }
  (void)ar.ReadU32();
  // The number read just above is dropped, yet it has to be consumed first, or the list would be
  // read four bytes early.
  m_searchers = ReadObjectList<CStringSearcher>(ar);
  std::erase_if(m_searchers, [](const std::unique_ptr<CStringSearcher>& searcher) {
    // The null test comes first because GetCellCount needs an object; after loading, each element
    // left can be dereferenced.
    return searcher == nullptr || searcher->GetCellCount() == 0;
  });
}

void RegisterSortClasses() {
  RegisterArchiveClass(CStringSearcher::kRuntimeClass);
  RegisterArchiveClass(CStringSearcherList::kRuntimeClass);
}

}  // namespace taruvo

// SSC.DAB from anywhere: the archive of the last search's searchers. Damage
// ends in CArchiveException; what loads holds only searchers that compiled.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/archive/CArchive.h"
#include "sort/searcher/CStringSearcherList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = [] {
    RegisterSortClasses();
    return true;
  }();
  (void)registered;
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  CStringSearcherList list;
  try {
    CArchive ar = CArchive::ForLoading(image);
    list.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }
  for (const auto& searcher : list.Searchers()) {
    assert(searcher->GetCellCount() > 0 && searcher->GetCellCount() <= CStringSearcherBase::kMaxCells);
    (void)searcher->Search(searcher->GetPattern());
  }
  return 0;
}

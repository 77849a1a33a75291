// MLFILTER.DAB from anywhere: the archive of the sorting rules. Damage ends
// in CArchiveException; what loads compiles into a sorter without harm.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/archive/CArchive.h"
#include "sort/rules/CMailSortList.h"
#include "sort/sorter/CMailSorter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = [] {
    RegisterMailSortClasses();
    return true;
  }();
  (void)registered;
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  CMailSortList list;
  try {
    CArchive ar = CArchive::ForLoading(image);
    list.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }
  for (const auto& rule : list.Rules()) assert(rule != nullptr);
  // What loads writes back and reads again to the same rules.
  std::string again;
  CArchive out = CArchive::ForStoring(again);
  list.Serialize(out);
  CMailSortList back;
  CArchive in = CArchive::ForLoading(again);
  back.Serialize(in);
  assert(back.GetCount() == list.GetCount());
  CMailSorter sorter;
  sorter.SetRules(list, EquivalentServiceDomains{u"@kumo.com", u"@kumo.ne.jp"});
  return 0;
}

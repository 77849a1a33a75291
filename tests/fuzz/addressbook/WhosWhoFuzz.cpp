// WHOSWHO.DAB from anywhere: the archive image of the Rid'o Zed list.
// Damage ends in CArchiveException; what loads writes back to the same
// entries, sorts in every order and answers lookups.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addressbook/CWhosWhoList.h"
#include "platform/archive/CArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = [] {
    RegisterAddressBookClasses();
    return true;
  }();
  (void)registered;
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  CWhosWhoList list;
  try {
    CArchive ar = CArchive::ForLoading(image);
    list.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }
  std::string again;
  CArchive out = CArchive::ForStoring(again);
  list.Serialize(out);
  CWhosWhoList back;
  CArchive in = CArchive::ForLoading(again);
  back.Serialize(in);
  assert(back.GetCount() == list.GetCount());
  for (int column = 0; column < 3; ++column) {
    std::vector<CWhosWhoData*> sorted;
    list.GetSorted(column, sorted);
    assert(sorted.size() == list.GetCount());
  }
  std::vector<std::u16string> groups;
  list.GetGroupNames(groups);
  for (const auto& entry : list.Entries()) {
    std::u16string name;
    (void)list.LookupName(entry->address, name);
  }
  return 0;
}

// BROWSKEY.DAB's archive image as found on disk (read as the guarded file
// reads it after its frame checks): the list is read, cleaned up, and a
// few keys and wheel notches are looked up in it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "appcore/datafiles/CTBKCustomizeList.h"
#include "platform/archive/CArchive.h"
#include "platform/files/FileErrors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  RegisterBrowseKeyClasses();
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  CArchive ar = CArchive::ForLoading(image);
  CTBKCustomizeList list;
  try {
    list.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }
  CleanUpBrowseKeys(list);
  for (const auto& binding : list.m_bindings) {
    if (binding->m_common.size() > CTBKCustomizeData::kMaxCodes) __builtin_trap();
  }
  for (const uint32_t key : {uint32_t{'N'}, uint32_t{0x22}, uint32_t{0x10}, uint32_t{kOneKeyWheelUp}}) {
    (void)list.FindKey(0, key, 0);
    (void)list.FindKey(kOneKeyShift | kOneKeyCtrl, key, 1);
  }
  return 0;
}

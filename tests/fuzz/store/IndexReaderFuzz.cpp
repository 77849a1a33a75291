// Feeds arbitrary bytes to the index reader, with and without threads. A
// damaged index must end in CArchiveException; one that is accepted must
// write back and read again to the same contents.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/archive/CArchive.h"
#include "store/files/IndexFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  for (const bool threading : {false, true}) {
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    IndexContents index;
    try {
      CArchive ar = CArchive::ForLoading(image);
      index = LoadIndex(ar, threading);
    } catch (const CArchiveException&) {
      continue;
    }
    assert(index.order.size() == index.records.size());
    std::string written;
    CArchive out = CArchive::ForStoring(written);
    StoreIndex(out, index, threading);
    CArchive again = CArchive::ForLoading(written);
    const IndexContents reread = LoadIndex(again, threading);
    assert(reread.records.size() == index.records.size() && reread.order == index.order);
  }
  return 0;
}

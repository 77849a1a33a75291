// A Rid'o Zed import file from anywhere, read in each of the three line
// layouts and merged into a list; what was merged exports and reads back
// to as many entries.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addressbook/WhosWhoTextFile.h"
#include "foundation/text/TextConversion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::u16string text = DecodeTextBuffer(std::string_view(reinterpret_cast<const char*>(data), size));
  for (int format : {kWhosWhoGroupNameAddress, kWhosWhoNameAddress, kWhosWhoAddressName}) {
    std::vector<std::unique_ptr<CWhosWhoData>> entries;
    if (!ParseWhosWhoImportText(text, format, 1000, entries)) continue;
    CWhosWhoList list;
    const size_t read = entries.size();
    const size_t added = MergeWhosWhoImport(list, std::move(entries));
    assert(added <= read && list.GetCount() == added);
    std::vector<const CWhosWhoData*> all;
    for (const auto& entry : list.Entries()) all.push_back(entry.get());
    const std::string bytes = WhosWhoExportBytes(all, format, kTextUtf16LE, true);
    std::vector<std::unique_ptr<CWhosWhoData>> back;
    const bool parsed = ParseWhosWhoImportText(DecodeTextBuffer(bytes), format, 1000, back);
    assert(parsed && back.size() == all.size());
    (void)parsed;
  }
  return 0;
}

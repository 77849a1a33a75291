// Small readers of stored settings text and lists, each given the input:
// ERRORLOG.TXT loading (in any byte-order-mark encoding, within its budget),
// a record array loaded from an archive image (record size, count, records),
// the MIME-type table, the header field names of the header view settings,
// the stored font text (CFontSpecifier) and NormalizeAddressList. Texts reach the
// UTF-16 readers both as UTF-8 and as raw UTF-16 units.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "codec/decode/HeaderViewSettings.h"
#include "codec/header/AddressListEdits.h"
#include "codec/header/MimeTypes.h"
#include "foundation/containers/CRecordArray.h"
#include "foundation/settings/CCyclicTextLog.h"
#include "foundation/settings/CFontSpecifier.h"
#include "platform/archive/CArchive.h"
#include "platform/text/WideText.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

using namespace taruvo;


std::filesystem::path WriteFile(const char* name, std::string_view bytes) {
  const std::filesystem::path path = fuzz::ScratchFolder() / name;
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return path;
}

void LoadErrorLog(std::string_view bytes) {
  constexpr int32_t kBudget = 30000;
  CCyclicTextLog log(kBudget);
  (void)log.Load(WriteFile("ERRORLOG.TXT", bytes));
  if (log.GetUsed() > kBudget) std::abort();
}

void LoadRecords(std::string_view image) {
  for (const uint16_t recordSize : {uint16_t{0}, uint16_t{8}}) {
    CRecordArray records(recordSize);
    try {
      CArchive ar = CArchive::ForLoading(image);
      records.Serialize(ar);
    } catch (const CArchiveException&) {
    }
  }
}

void ReadTexts(std::u16string_view text) {
  (void)ParseHeaderFieldNames(text);
  (void)CFontSpecifier(text);
  (void)NormalizeAddressList(text, [](std::u16string_view) { return false; });
  (void)NormalizeAddressList(text, [](std::u16string_view) { return true; });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  LoadErrorLog(input);
  LoadRecords(input);
  (void)LookupMimeType(u"txt", WriteFile("UserTypes.txt", input));
  (void)LookupMimeType(u"", fuzz::ScratchFolder() / "UserTypes.txt");
  ReadTexts(Utf8ToUtf16(input));
  std::u16string units(size / 2, u'\0');
  for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(data[2 * i] | data[2 * i + 1] << 8);
  ReadTexts(units);
  return 0;
}

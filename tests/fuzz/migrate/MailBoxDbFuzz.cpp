// The predecessor's mailbox list (MBDB.DAT) of any bytes: reading never
// crashes, never allocates for a count the file cannot hold, and every
// mailbox it keeps has a name that stays inside MAIL/.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string_view>

#include "migrate/CMailBoxDB.h"
#include "platform/outcome/Outcome.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = (RegisterMigrateClasses(), true);
  (void)registered;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("mbdb");
  std::ofstream(folder / "MBDB.DAT", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  CMailBoxDB list;
  const Outcome loaded = LoadMailBoxDB(list, folder);
  fuzz::Check(loaded.Succeeded() || !loaded.Error().text.empty());
  for (const auto& mailbox : list.Mailboxes()) {
    fuzz::Check(mailbox != nullptr && IsSafeMailboxName(mailbox->name));
  }
  return 0;
}

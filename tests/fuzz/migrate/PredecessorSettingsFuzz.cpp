// The predecessor's SETTING.DAT as the migration wizard reads it: the
// version that last ran and the member ids of the scrambled UserInfo, then
// the mailboxes that makes. The first byte chooses the file: odd, the rest is
// a decoded UserInfo the harness scrambles into a file of its own (so that
// its fields are what is fuzzed), with a version of the second or third
// generation; even, the rest is the whole file. Reading never crashes,
// gives three ids each in its normal form, and every mailbox listed with
// files is one whose name stays inside MAIL/.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/settings/PasswordScramble.h"
#include "foundation/text/MailAddressText.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/MigrationSource.h"
#include "platform/text/Cp932.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  static const bool registered = (RegisterMigrateClasses(), true);
  (void)registered;
  if (size < 1) return 0;
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string file = rest;
  if (data[0] & 1) {
    file = "[Lurabet]\r\nUserInfo=" + Utf16ToCp932(ScramblePasswordBytes(rest)) + "\r\nLastRunVersion=" +
           (data[0] & 2 ? "3.05" : "2.10") + "\r\n";
  }
  const std::filesystem::path folder = fuzz::FreshScratchFolder("predecessor-settings");
  std::ofstream(folder / "SETTING.DAT", std::ios::binary)
      .write(file.data(), static_cast<std::streamsize>(file.size()));

  fuzz::Check(IsPredecessorFolder(folder));
  const PredecessorSettings settings = ReadPredecessorSettings(folder);
  fuzz::Check(settings.memberIds.size() == 3);
  for (const std::u16string& id : settings.memberIds) {
    std::u16string normal;
    fuzz::Check(id.empty() || (NormalizeMemberId(id, normal) && normal == id));
  }
  std::vector<Failure> problems;
  const std::vector<MigrationMailbox> mailboxes = ListMigrationMailboxes(folder, settings, problems);
  if (!IsThirdGeneration(settings.version)) fuzz::Check(mailboxes.size() == 3);
  for (const MigrationMailbox& mailbox : mailboxes) {
    fuzz::Check(IsSafeMailboxName(mailbox.name) || (mailbox.records == 0 && mailbox.textSize == 0));
  }
  return 0;
}

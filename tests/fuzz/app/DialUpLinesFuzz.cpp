// The dial-up lines of SETTING.DAT ("DUNPWDU=" and the older "DUNPWD=") as
// the program loads them at start-up: the settings file read, the entries
// taken from its lines, the passwords still in them moved to the keyring.
// The input is split into lines at byte 0x1E; a line is an entry name and a
// body split at its first tab, scrambled by the harness as the line's form
// wants so that the body is read, unless the first byte asks for the lines
// as they are. Loading never crashes, each entry is listed once, and what
// the program saves of the entries loads back to the same entries.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "appcore/dialup/DialUpCredentials.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/PasswordScramble.h"
#include "platform/services/SecretStore.h"
#include "platform/text/Cp932.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

using namespace taruvo;

std::u16string DialUpLine(std::string_view line, bool legacy, bool raw) {
  std::u16string text = legacy ? u"DUNPWD=" : u"DUNPWDU=";
  if (raw) return text + Cp932ToUtf16(line);
  const size_t tab = line.find('\t');
  const std::u16string name = Cp932ToUtf16(line.substr(0, tab));
  const std::string_view body = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
  text += u'"';
  for (const char16_t c : name) {
    text += c;
    if (c == u'"') text += u'"';
  }
  text += u"\",";
  text += legacy ? ScramblePasswordBytes(body) : ScramblePassword(Cp932ToUtf16(body));
  return text;
}

bool SameEntries(const CDUNPWDArray& a, const CDUNPWDArray& b) {
  if (a.Size() != b.Size()) return false;
  for (size_t i = 0; i < a.Size(); ++i) {
    if (a[i].entryName != b[i].entryName || a[i].userName != b[i].userName || a[i].password != b[i].password) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t form = data[0];
  const std::string_view lines(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::filesystem::path folder = fuzz::FreshScratchFolder("dialup");
  std::u16string text = u"LastRunVersion=3.0\r\n";
  for (size_t at = 0, n = 0; at <= lines.size(); ++n) {
    const size_t end = std::min(lines.find('\x1e', at), lines.size());
    // Every other line of the older form where the first byte asks for both.
    const bool legacy = (form & 1) != 0 && ((form & 4) == 0 || n % 2 == 0);
    text += DialUpLine(lines.substr(at, end - at), legacy, (form & 2) != 0) + u"\r\n";
    at = end + 1;
  }
  {
    CTripleFile file;
    (void)file.Open(folder / kSettingsFileName, 3, std::u16string_view());
    file.WriteText(text);
    if (!file.Commit()) return 0;
  }

  MemorySecretStore store;
  AppSettings settings;
  const LoadSettingsResult loaded = LoadSettings(settings, folder);
  if (loaded.state != LoadSettingsResult::State::Loaded) return 0;
  (void)MigrateDialUpEntryPasswords(settings, store);
  const DialUpCredentials credentials = LoadDialUpCredentials(settings, store);
  for (size_t i = 0; i < credentials.entries.Size(); ++i) {
    CDUNPWDArray& entries = const_cast<CDUNPWDArray&>(credentials.entries);
    fuzz::Check(entries.Find(entries[i].entryName, false) == &entries[i]);
  }

  // Saved as the dial-up page saves them, then loaded as at the next start.
  fuzz::Check(StoreDialUpCredentials(settings, store, credentials.entries, credentials.entries,
                                     credentials.sharedPassword));
  fuzz::Check(SaveSettings(settings, folder));
  AppSettings again;
  const LoadSettingsResult reloaded = LoadSettings(again, folder);
  fuzz::Check(reloaded.state == LoadSettingsResult::State::Loaded);
  const DialUpCredentials back = LoadDialUpCredentials(again, store);
  fuzz::Check(SameEntries(back.entries, credentials.entries));
  return 0;
}

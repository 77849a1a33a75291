// SETTING.DAT text from anywhere: reading never crashes, and what the
// program writes back reads to the same settings (a second write is equal).
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "appcore/settings/SettingsFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);

  AppSettings settings;
  ResetSettings(settings);
  settings.TimeClearNew = 0;
  LoadSettingsResult result;
  ApplySettingsText(settings, text, result);
  // The start-up password hash is slow on purpose; the fuzzer spends its
  // time on the parsing instead.
  if (result.legacyStartPassword) return 0;
  const std::u16string written = SettingsText(settings, "/data");

  AppSettings again;
  ResetSettings(again);
  again.TimeClearNew = 0;
  LoadSettingsResult second;
  ApplySettingsText(again, written, second);
  assert(SettingsText(again, "/data") == written);
  return 0;
}

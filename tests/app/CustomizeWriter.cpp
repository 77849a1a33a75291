// Writes a data folder's customisation files for the whole-program tests,
// through the program's own writers.
//   browse DATA LINE...: BROWSE.DAT with the defaults and the given
//     "Key=value" lines over them.
//   folder DATA TARGET PATH: FOLDERS.DAB with the file dialogs of TARGET
//     (0-6) starting in PATH, the others in the data folder.
//   keys DATA CHARACTER CODE...: BROWSKEY.DAB with the default one-key
//     bindings and CHARACTER (an upper-case letter) running the CODEs.
//   settings DATA LINE...: SETTING.DAT as it is (the defaults without a
//     file) with the given "Key=value" lines over it, as a person would
//     edit a key that no option page shows.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "platform/text/WideText.h"

using namespace taruvo;

namespace {

int WriteBrowse(const std::filesystem::path& data, int count, char** lines) {
  CTBrowserCustomizeData customize;
  for (int i = 0; i < count; ++i) {
    if (!customize.ReadLine(Utf8ToUtf16(lines[i]))) {
      std::fprintf(stderr, "not a BROWSE.DAT key: %s\n", lines[i]);
      return 2;
    }
  }
  customize.PadColumnWidths();
  return customize.Save(data) ? 0 : 1;
}

int WriteFolder(const std::filesystem::path& data, int target, const char* folder) {
  RegisterDefaultFolderClasses();
  CDefaultFolderData folders(WideFromPath(data));
  if (!folders.SetFolder(target, Utf8ToUtf16(folder))) return 2;
  return SaveDefaultFolders(data, folders) ? 0 : 1;
}

int WriteKeys(const std::filesystem::path& data, const char* character, int count, char** codes) {
  if (character[0] < 'A' || character[0] > 'Z' || character[1] != 0) return 2;
  std::unique_ptr<CTBKCustomizeList> keys = CTBKCustomizeList::MakeDefault();
  auto binding = std::make_unique<CTBKCustomizeData>(0, static_cast<uint8_t>(character[0]), 0);
  for (int i = 0; i < count; ++i) binding->m_common.push_back(static_cast<uint32_t>(std::stoul(codes[i])));
  keys->m_bindings.push_back(std::move(binding));
  RegisterBrowseKeyClasses();
  return SaveBrowseKeys(data, *keys) ? 0 : 1;
}

int WriteSettings(const std::filesystem::path& data, int count, char** lines) {
  AppSettings settings;
  LoadSettingsResult result = LoadSettings(settings, data);
  for (int i = 0; i < count; ++i) ApplySettingsText(settings, Utf8ToUtf16(lines[i]) + u"\n", result);
  return SaveSettings(settings, data) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "browse") return WriteBrowse(argv[2], argc - 3, argv + 3);
  if (mode == "folder" && argc == 5) return WriteFolder(argv[2], std::stoi(argv[3]), argv[4]);
  if (mode == "keys" && argc > 4) return WriteKeys(argv[2], argv[3], argc - 4, argv + 4);
  if (mode == "settings") return WriteSettings(argv[2], argc - 3, argv + 3);
  std::fprintf(stderr,
               "usage: %s browse DATA LINE... | folder DATA TARGET PATH | keys DATA CHARACTER CODE... | "
               "settings DATA LINE...\n",
               argv[0]);
  return 2;
}

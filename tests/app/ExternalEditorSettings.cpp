// Turns the external editor on in a data folder's SETTING.DAT for the Xvfb
// test of the external editor (scripts/xvfb-external-editor.sh).
//   DATA COMMAND CHARSET: the settings as they are (the defaults without a
//     file) with UseExternalEditor on, EditorCommandLine COMMAND and
//     StxFileCharSet CHARSET.
#include <cstdio>
#include <string>

#include "appcore/settings/SettingsFile.h"
#include "foundation/settings/AppSettings.h"
#include "platform/text/WideText.h"

using namespace taruvo;

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA COMMAND CHARSET\n", argv[0]);
    return 64;
  }
  AppSettings settings;
  (void)LoadSettings(settings, argv[1]);
  settings.UseExternalEditor = 1;
  settings.EditorCommandLine = Utf8ToUtf16(argv[2]);
  settings.StxFileCharSet = std::stoi(argv[3]);
  if (!SaveSettings(settings, argv[1])) {
    std::printf("SETTING.DAT could not be written\n");
    return 1;
  }
  return 0;
}

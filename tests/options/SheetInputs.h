// What the settings sheets are opened over in tests: a data folder, the
// settings at their defaults, the customisation files' defaults, a fake
// NetworkManager with two profiles and a keyring in memory.
#pragma once

#include <memory>

#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/dialup/NmcliDialUpEntries.h"
#include "appcore/settings/SettingsFile.h"
#include "editor/CTediKeyCustomizeList.h"
#include "foundation/settings/AppSettings.h"
#include "platform/services/SecretStore.h"
#include "tests/options/FakeNetworkManager.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {

struct SheetInputs {
  TempDir dir;
  AppSettings settings;
  CDefaultFolderData folders{u"/data"};
  CTBrowserCustomizeData customize;
  std::unique_ptr<CTBKCustomizeList> browseKeys = CTBKCustomizeList::MakeDefault();
  std::unique_ptr<CTediKeyCustomizeList> editorKeys = CTediKeyCustomizeList::MakeDefault();
  FakeNetworkManager nm;
  MemorySecretStore secrets;
  NmcliDialUpEntries entries{nm.Options()};
  SheetInputs() {
    ResetSettings(settings);
    nm.Write("profiles", "Wired connection 1:802-3-ethernet\nOffice DSL:pppoe\n");
  }
};

}  // namespace taruvo::test

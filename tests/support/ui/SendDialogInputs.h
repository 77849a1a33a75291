// What the send dialog is opened over in tests: a data folder with UPLOAD/
// installed as the to-do list's, the account list, the to-do list and its
// saves, and the settings at their defaults.
#pragma once

#include "appcore/settings/SettingsFile.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/ui/CSendMailDialog.h"
#include "foundation/settings/AppSettings.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo::test {

struct SendDialogInputs {
  ComposeTestEnvironment env;
  CAccountArray accounts;
  CToDoListContainer container;
  ToDoListSaves saves{env.Data()};
  AppSettings settings;

  SendDialogInputs() { ResetSettings(settings); }
  SendDialogContext Context() {
    SendDialogContext c;
    c.dataFolder = env.Data();
    c.accounts = &accounts;
    c.container = &container;
    c.saves = &saves;
    c.settings = &settings;
    return c;
  }
};

}  // namespace taruvo::test

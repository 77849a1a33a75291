// The application's sorting-rules command ("振り分け設定(&S)..."): the rule
// list over the application's rules, with the timer access held back while
// it is open; a re-sort started from it closes the chosen mailboxes'
// windows, sorts them again with the stored rules and tells what failed.
// The rule editor's two "選択" buttons open the account picker and the
// address book's choosing mode.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "sort/ui/CMailSortDataDialog.h"

class QWidget;

namespace taruvo {

class AccessControl;
class AppContext;
class CMainFrame;
class CTaruvoApp;

void RunSortRules(CTaruvoApp& app, AppContext& context, AccessControl& access, CMainFrame& frame,
                  SortRulePickers pickers = {});

// The accounts' addresses through CSelectAccountDialog, over the dialog in
// front; nothing when cancelled.
std::optional<std::vector<std::u16string>> PickAccountAddresses(CTaruvoApp& app);

}  // namespace taruvo

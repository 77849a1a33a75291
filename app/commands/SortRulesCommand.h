// The application's sorting-rules command ("振り分け設定(&S)..."): the rule
// list over the application's rules, with the timer access held back while
// it is open; a re-sort started from it closes the chosen mailboxes'
// windows, sorts them again with the stored rules and tells what failed.
#pragma once

#include <functional>

class QWidget;

namespace taruvo {

class AccessControl;
class AppContext;
class CMainFrame;
class CTaruvoApp;

void RunSortRules(CTaruvoApp& app, AppContext& context, AccessControl& access, CMainFrame& frame);

}  // namespace taruvo

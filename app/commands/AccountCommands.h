// The application's Accounts command ("アカウント(&A)...", kCmdAccounts):
// the account list, refused while an access runs or the Access dialog is
// open, with the timer access held back while it is open; everything is
// saved after it. Commands it does not handle go on to the next target.
// Also the account list of the first run, which starts with the sheet for
// a new account when there is none yet.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"

class QWidget;

namespace taruvo {

class AccessControl;
class AppContext;
class CTaruvoApp;

inline constexpr char16_t kAccessDialogOpenMessage[] =
    u"アクセスのダイアログボックスを開いたままではこの操作はできません。閉じてからこの操作をしてください。";

// Runs the account list over the application's accounts (modal, over
// `parent`); `startWithAdd` opens the sheet for a new account at once.
// `accessRunning` may be unset (no access can run yet).
void RunAccountList(CTaruvoApp& app, AppContext& context, std::function<bool()> accessRunning, QWidget* parent,
                    bool startWithAdd);

class AccountCommands final : public CommandTarget {
 public:
  static constexpr std::uint32_t kAccounts = kCmdAccounts;

  // runList shows the account list; afterList runs after it whatever
  // happened in it (notifications and SaveAll in the program).
  AccountCommands(AccessControl& access, std::function<void()> runList, std::function<void()> afterList,
                  CommandTarget* next);

  bool UpdateCommand(std::uint32_t id, CommandState& state) override;
  void RunCommand(std::uint32_t id) override;

 private:
  void Run();

  AccessControl& m_access;
  std::function<void()> m_runList;
  std::function<void()> m_afterList;
  CommandTarget* m_next;
};

}  // namespace taruvo

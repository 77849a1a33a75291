/*
 * Opens the dialog for the mail sorting rules and carries out the re-sorts started from it.
 * RunSortRules gathers what the dialog needs into one context, with callbacks that reach back into
 * the application while the dialog is open. A re-sort builds its sorter from the current rules and
 * reports to the windows, history and mailbox tree through a small service object. The timer
 * access is held back until the dialog has closed.
 */
#include "app/commands/SortRulesCommand.h"

#include <QApplication>
#include <memory>
#include <vector>

#include "app/frames/CMainFrame.h"
#include "app/mailboxes/MailboxOrder.h"
#include "appcore/access/AccessControl.h"
#include "appcore/browse/CTAHistory.h"
#include "appcore/mailboxtree/CSelectorData.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "options/CSelectAccountDialog.h"
#include "platform/services/UserPrompt.h"
#include "sort/resort/MailReSort.h"
#include "sort/rules/CMailSortList.h"
#include "sort/sorter/CMailSorter.h"
#include "sort/ui/CMailSortListDialog.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

namespace {

// The windows' and the application's side of a re-sort.
class ProgramReSortServices final : public ReSortServices {
 public:
  // Holds references only; one is built on the stack for each re-sort.
  ProgramReSortServices(CTaruvoApp& app, CMainFrame& frame) : m_app(app), m_frame(frame) {}

  void CloseRoomWindows(const std::filesystem::path& indexPath) override {
    m_frame.TellRoomRenamedOrDeleted(indexPath);
  }
  // A missing history is skipped, as is a missing tree below, so the re-sort goes on without them.
  void ForgetRoomHistory(uint32_t roomId) override {
    if (CTAHistory* history = m_app.History()) history->RemoveRoom(roomId);
  }
  bool SaveAll() override { return m_app.SaveAll(); }
  void KeepTemporaryMailbox(uint32_t roomId) override {
    if (CSelectorData* tree = m_app.Selector()) (void)tree->AddRoomNode(roomId);
  }

 private:
  CTaruvoApp& m_app;
  CMainFrame& m_frame;
};

}  // namespace

// Cancelling gives nullopt, which differs from an accepted dialog whose choice is empty. Without
// an account array the dialog still opens, with an empty list.
std::optional<std::vector<std::u16string>> PickAccountAddresses(CTaruvoApp& app) {
  std::vector<std::u16string> addresses;
  if (const CAccountArray* accounts = app.Accounts()) {
    for (const auto& account : accounts->Accounts) addresses.push_back(account->Address);
  }
  CSelectAccountDialog dialog(addresses, QApplication::activeModalWidget());
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Chosen();
}

void RunSortRules(CTaruvoApp& app, AppContext& context, AccessControl& access, CMainFrame& frame,
                  SortRulePickers pickers) {
  CRoomInfoArray* rooms = app.Rooms();
  CMailSortList* rules = app.SortRules();
  // Returns without a message, also when an access runs.
  if (rooms == nullptr || rules == nullptr || access.Running()) return;
  // No access (by timer or any other way) starts while the rules change.
  AccessControl::CTimerDisabler hold(access);
  SortListContext list;
  list.rules = rules;
  list.dataFolder = context.DataFolder();
  // The names are copied once, in tree order, so the dialog's list does not follow mailboxes added
  // while it is open.
  for (CRoomInfo* room : MailboxesInTreeOrder(*rooms)) list.mailboxes.push_back({room->id, room->name});
  list.accessRunning = [&access] { return access.Running(); };
  list.pickers = std::move(pickers);
  // The callback captures locals of this function by reference. That holds because the dialog
  // owning it is a local too and is destroyed before them.
  list.reSort = [&](const std::vector<std::u16string>& chosen) {
    ProgramReSortServices services(app, frame);
    MailReSort reSort(*rooms, services);
    CMailSorter sorter(app.Accounts(), context.Settings().SearchThreads);
    // The rules are handed over at each run, so edits made since the dialog opened count.
    sorter.SetRules(*rules);
    std::vector<Failure> failures;
    (void)reSort.Run(chosen, sorter, failures);
    // Failures are collected during the run and shown one by one after it, so no message
    // interrupts the sorting.
    for (const Failure& failure : failures) ShowFailure(failure, UserPrompt::Kind::Warning);
  };
  CMailSortListDialog dialog(std::move(list), &frame);
  dialog.exec();
}

}  // namespace taruvo

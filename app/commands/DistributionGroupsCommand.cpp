#include "app/commands/DistributionGroupsCommand.h"

#include <QApplication>

#include "addressbook/CTAddressBookIndex.h"
#include "addressbook/ui/CTAddressBookDialog.h"
#include "app/commands/WhosWhoCommand.h"
#include "app/router/CommandTarget.h"
#include "appcore/CommandIds.h"
#include "appcore/access/AccessControl.h"
#include "appcore/startup/CTaruvoApp.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

void RunDistributionGroups(CTaruvoApp& app, AccessControl& access, ProgramWhosWho& whosWho, QWidget* parent) {
  CTAddressBookIndex* index = app.GroupIndex();
  if (index == nullptr) return;
  if (access.Running()) {
    CurrentPrompt().Message(u"通信中はこの操作はできません。", UserPrompt::Kind::Warning);
    return;
  }
  // No access (by timer or any other way) starts while the groups change.
  AccessControl::CTimerDisabler hold(access);
  {
    CTAddressBookDialog dialog(*index, parent);
    dialog.pickFromWhosWho = [&](std::vector<ADDRESS_NAME>& picked) {
      return whosWho.Pick(picked, QApplication::activeModalWidget());
    };
    dialog.exec();
  }
  // The container has told the user of a failed write.
  (void)index->Save();
}

void AddDistributionGroupsCommand(CommandTable& table, AccessControl& access, std::function<void()> run) {
  table.On(kCmdDistributionGroups, std::move(run), [&access](CommandState& s) { s.enabled = !access.Running(); });
}

}  // namespace taruvo

// The running program's parts, built in order once start-up is done.
#include "app/wiring/RunParts.h"

#include <QApplication>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/access/CStopAutoPilotDialog.h"
#include "app/browsing/StringSearchOpener.h"
#include "appcore/datafiles/ProgramToDoList.h"
#include "app/frames/CMainFrame.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/MaintenanceServices.h"
#include "app/wiring/ProgramWindows.h"
#include "app/wiring/StartupServices.h"
#include "platform/services/ProgressSink.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

namespace {

// Ties the send dialog, searches, access, commands and maintenance tools to the loaded lists.
// SendContextOf gathers pointers into the accounts, the to-do list and the settings, and RunParts
// keeps the result as a member for sendDialogs. The to-do list is dereferenced here and the
// account list in the constructor, so both must be loaded before RunParts is built. What runs
// later goes through callbacks, many of which ask core at the moment of the call.
SendDialogContext SendContextOf(ProgramCore& core, const ComposeWindows& compose) {
  SendDialogContext context;
  context.dataFolder = core.dataFolder;
  context.accounts = core.app.Accounts();
  context.container = &core.app.ToDo()->Container();
  context.saves = &core.app.ToDo()->Saves();
  context.settings = &core.context.Settings();
  // Quotes re-wrap (WrapIncludeLines, FwdWrapLine) with the editor's
  // line-breaking characters.
  context.rewrapper = &compose.QuoteRewrapping();
  // Looks up the to-do list at each call, while container and saves above are pointers taken once,
  // when the context is made.
  context.listChanged = [&core] { core.app.ToDo()->MarkChanged(); };
  return context;
}

}  // namespace

// The replaced sink is kept for the destructor to put back, so nested scopes must end in reverse
// order.
ProgressSinkScope::ProgressSinkScope(ProgressSink* sink) : m_previous(SetCurrentProgressSink(sink)) {}

ProgressSinkScope::~ProgressSinkScope() { SetCurrentProgressSink(m_previous); }

// Members are built in the header's order, and later ones take references to earlier ones: replies
// needs sendDialogs, accessCommands needs access. progressSink must stay declared before
// progressScope, so that on destruction the scope puts the previous sink back while this one still
// exists.
RunParts::RunParts(ProgramCore& core, ProgramWindows& windows, StartupServices& startup)
    : frame(core.Frame()),
      stringSearch(
          windows.mailWindows, [&core]() -> const CStringSearcherList* { return core.app.Searchers(); },
          [&core](const std::vector<std::uint32_t>& rooms, std::u16string_view text, bool articlesSelectable,
                  bool selectedOnly) {
            OpenStringSearch(core.app, core.context, rooms, text, articlesSelectable, selectedOnly, &core.Frame());
          }),
      progressSink(&frame),
      progressScope(&progressSink),
      idle(idleQueue),
      access(core.context, core.app, startup.timerData, startup.timerSchedule),
      browseModes(idleQueue),
      toDoPage(core.context, core.app, access, windows.compose),
      sendContext(SendContextOf(core, windows.compose)),
      sendDialogs(sendContext, [this]() -> QWidget* { return &frame; }),
      replies(*core.app.Accounts(), sendDialogs),
      nestMailWindows([&core]() { return core.MdiArea(); }, core.session, core.dataFolder),
      whosWho(core.app, core.context, idleQueue, [this]() -> QWidget* { return &frame; }),
      links(sendDialogs, whosWho),
      controlCenterServices(
          [&core](const std::vector<std::uint32_t>& roomIds) {
            // Both flags are false here, whereas stringSearch passes on its caller's values.
            OpenStringSearch(core.app, core.context, roomIds, u"", false, false, &core.Frame());
          },
          *core.app.Accounts(), [this](std::uint32_t accountId) { sendDialogs.OpenNewMail(accountId); }),
      accesses(access.Control()),
      accessCommands(access.Control(), access, startup.timerSchedule, [this] { return AskStopAutoPilot(&frame); }),
      browsing(core.app, core.context, frame, windows.mailWindows),
      oneKey([&core] { return core.app.BrowseKeys(); }, core.context.Settings(), frame),
      accountCommands(
          access.Control(),
          [this, &core] {
            AccessControl& control = access.Control();
            // Running() is asked when the list calls back, not once beforehand. The final false
            // opens the list without starting a new account, unlike a first run that has none.
            RunAccountList(core.app, core.context, [&control] { return control.Running(); }, &frame, false);
          },
          [&core] {
            // The control center shows the rooms and the to-do list anew.
            core.app.Flags().roomsChanged = true;
            core.app.Flags().todoChanged = true;
            // The flags are set before saving, so the refresh is requested even if the save fails.
            if (!core.app.SaveAll()) std::fprintf(stderr, "taruvo: the data could not be saved after the account list\n");
          },
          &accessCommands),
      predecessorImportHost(windows.mailboxTree, windows.mailboxTree),
      maintenanceTools(
          [this, &core] {
            // Filled anew at each call, so the registry is the one the application holds then.
            MigrationServices services;
            services.registry = core.app.Rooms();
            services.host = &predecessorImportHost;
            services.mainWindow = &frame;
            services.dataFolder = core.dataFolder;
            services.cachePhaseCompleted = ClearCachePending(core.context);
            return services;
          },
          [this, &core, &windows] { return MakeFileMaintenanceServices(core, windows, &frame); }) {
  // The hits' browse mode reaches the windows and the control center as a
  // chosen one does.
  stringSearch.SetBrowseModeSetter([this](int32_t mode) { browseModes.SetBrowseMode(mode); });
  stringSearch.SetNextArticleMove([this] { browsing.GoToNextArticle(false, true); });
  if (core.app.ServerMailLists() != nullptr) {
    // Stays empty when there are no server lists, so users of serverMailDialogs must check it
    // first.
    serverMailDialogs.emplace(*core.app.ServerMailLists(), [this]() -> QWidget* { return &frame; });
  }
}

}  // namespace taruvo

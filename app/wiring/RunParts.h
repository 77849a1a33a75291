// What the running program is made of once start-up has loaded the lists,
// in the order it is built: the string search, progress in the status bar,
// the idle passes, the access, the to-do page, the send dialog and replies,
// the nested-mail windows, the address book and links, the server-mail
// dialogs, the control center's services and the commands. They outlive the
// run (the access thread and the main frame still reach them while the
// program ends); what they install is undone earlier, by the installers.
#pragma once

#include <memory>
#include <optional>

#include "app/idle/IdleDispatcher.h"
#include "app/access/AccessCommands.h"
#include "app/access/ProgramAccess.h"
#include "app/browsing/NestMailWindows.h"
#include "app/browsing/ProgramBrowsing.h"
#include "app/browsing/ProgramOneKey.h"
#include "app/browsing/ProgramStringSearch.h"
#include "app/commands/AccountCommands.h"
#include "app/commands/BrowseModes.h"
#include "app/commands/WhosWhoCommand.h"
#include "app/compose/ProgramToDoPage.h"
#include "appcore/IdleQueue.h"
#include "migrate/MaintenanceTools.h"
#include "appcore/access/AccessControl.h"
#include "app/frames/ProgramReplies.h"
#include "app/mailboxes/PredecessorImportHost.h"
#include "app/mailboxes/ProgramControlCenterServices.h"
#include "app/mailboxes/ServerMailDialogs.h"
#include "app/wiring/LinkInstallation.h"
#include "compose/ui/SendDialogs.h"
#include "foundation/ui/StatusBarProgressSink.h"
#include "migrate/ui/MigrationTools.h"
#include "ui/hypertext/DesktopLinkLauncher.h"

namespace taruvo {

class CMainFrame;
class ProgramCore;
class ProgramWindows;
class StartupServices;

// Installs a progress sink for its lifetime.
class ProgressSinkScope {
 public:
  explicit ProgressSinkScope(ProgressSink* sink);
  ~ProgressSinkScope();
  ProgressSinkScope(const ProgressSinkScope&) = delete;
  ProgressSinkScope& operator=(const ProgressSinkScope&) = delete;

 private:
  ProgressSink* m_previous;
};

class RunParts {
 public:
  RunParts(ProgramCore& core, ProgramWindows& windows, StartupServices& startup);
  RunParts(const RunParts&) = delete;
  RunParts& operator=(const RunParts&) = delete;

  CMainFrame& frame;
  // The string search over the mailboxes, opened from the mail windows and
  // from links, and the hits it leads to.
  ProgramStringSearch stringSearch;
  // Long operations (opening a large mailbox, …) show in the status bar.
  StatusBarProgressSink progressSink;
  ProgressSinkScope progressScope;
  IdleQueue idleQueue;
  IdleDispatcher idle;
  // The access over the loaded lists, with its status window.
  ProgramAccess access;
  // An access switches the mail windows to the browse mode kept for it.
  BrowseModes browseModes;
  ProgramToDoPage toDoPage;
  // The send dialog: new mail, replies and forwards of the mail windows,
  // mailto: requests and links.
  SendDialogContext sendContext;
  QtSendDialogs sendDialogs;
  ProgramReplies replies;
  // A mail carried inside another opens in a nested-mail window of its own.
  NestMailWindows nestMailWindows;
  // The address book: the Rid'o Zed command, links, pick mode for the send
  // dialog and the group members.
  ProgramWhosWho whosWho;
  // Links in mail: web pages to the desktop, addresses to the send dialog
  // and the address book.
  DesktopLinkLauncher links;
  // The compose windows' address links go the same way.
  LinkMailAddressActions addressLinks;
  // The download dialog a mailbox opens for mails still on their servers.
  std::optional<ProgramServerMailDialogs> serverMailDialogs;
  // The control center's string search runs the search dialog; its new
  // mail opens the send dialog.
  ProgramControlCenterServices controlCenterServices;
  AccessControlStarter accesses;
  AccessCommands accessCommands;
  // Every article shown enters the browse history; back and forward and
  // the article moves across mailboxes.
  ProgramBrowsing browsing;
  // One key or one wheel notch in a mail window runs its BROWSKEY.DAB binding.
  ProgramOneKey oneKey;
  AccountCommands accountCommands;
  // The file maintenance, the predecessor's logs and another
  // installation's import.
  PredecessorImportHost predecessorImportHost;
  MigrationTools maintenanceTools;
};

}  // namespace taruvo

// The slot of the installed mailbox tree access.
#include "ui/controlcenter/MailboxTreeAccess.h"

#include "platform/services/ProcessService.h"

namespace taruvo {
namespace {

ProcessService<MailboxTreeAccess> g_mailboxTreeAccess;

}  // namespace

MailboxTreeAccess* CurrentMailboxTreeAccess() { return g_mailboxTreeAccess.Find(); }

MailboxTreeAccess* SetMailboxTreeAccess(MailboxTreeAccess* access) { return g_mailboxTreeAccess.Install(access); }

}  // namespace taruvo

// The slot of the installed mailbox tree access.
#include "ui/controlcenter/MailboxTreeAccess.h"

namespace taruvo {
namespace {

MailboxTreeAccess* g_mailboxTreeAccess = nullptr;

}  // namespace

MailboxTreeAccess* CurrentMailboxTreeAccess() { return g_mailboxTreeAccess; }

MailboxTreeAccess* SetMailboxTreeAccess(MailboxTreeAccess* access) {
  MailboxTreeAccess* previous = g_mailboxTreeAccess;
  g_mailboxTreeAccess = access;
  return previous;
}

}  // namespace taruvo

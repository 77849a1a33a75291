// The installed nested-mail opener.
#include "ui/reading/NestMailOpener.h"

#include "platform/services/ProcessService.h"

namespace taruvo {
namespace {

// Has no fallback object, so CurrentNestMailOpener can return null; OpenListedFile checks for that
// and warns the user.
ProcessService<NestMailOpener> g_nestMailOpener;

}  // namespace

NestMailOpener* CurrentNestMailOpener() { return g_nestMailOpener.Find(); }

NestMailOpener* SetNestMailOpener(NestMailOpener* opener) { return g_nestMailOpener.Install(opener); }

}  // namespace taruvo

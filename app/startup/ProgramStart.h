// The steps of the program's start that come with one owner per data folder
// and the default mail program: showing a later start's message, offering
// to become the desktop's mailto: handler, and the owner's handling of the
// requests it takes.
#pragma once

#include <filesystem>

#include "app/instance/InstanceRegistry.h"
#include "app/instance/InstanceRequests.h"
#include "appcore/access/AccessStarter.h"
#include "appcore/instance/DefaultMailer.h"
#include "appcore/startup/AppContext.h"
#include "codec/outgoing/SendDialogOpener.h"

namespace taruvo {

// Shows the start's message (busy owner, time-out, no registry) through the
// current prompt; nothing when it has none.
void ShowStartMessage(const InstanceRegistry::Start& start);

// The start-up offer of SetDefaultMailerOnStartup, after the settings are
// loaded: 0 registers without asking, 1 shows dialog 164 (unless -N gave
// noQuestion), 2 does nothing; nothing either when this program and data
// folder already are the mailto: handler. Any end of the dialog but OK sets
// the setting to 2 and saves it at once, so later starts do not ask again.
// A failed silent registration is shown. Returns the step taken.
StartupMailerStep OfferDefaultMailerAtStartup(AppContext& context, bool noQuestion,
                                              const std::filesystem::path& program);

// The owner's handling of taken requests: a mailto: text is decoded as
// URLDecodeAlwaysUI says at that moment and opened by sendDialogs; an access
// goes to accesses. accessBusy answers whether an access request must wait
// (an access runs or the Access dialog is visible).
InstanceRequestHooks OwnerRequestHooks(const AppSettings& settings, SendDialogOpener& sendDialogs,
                                       AccessStarter& accesses, std::function<bool()> accessBusy);

}  // namespace taruvo

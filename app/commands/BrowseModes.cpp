// Switching the browse mode.
#include "app/commands/BrowseModes.h"

#include <array>
#include <utility>

#include "appcore/CommandIds.h"
#include "appcore/IdleQueue.h"
#include "appcore/NotificationCodes.h"
#include "app/router/CommandTarget.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "appcore/TCCNotify.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {

namespace {

// AddCommands registers one command per row, so a mode can be chosen and checked only through its
// row here. A new row needs the array size raised with it.
constexpr std::array<std::pair<uint32_t, int32_t>, 9> kBrowseModeCommands{{
    {kCmdBrowseUnread, kModeUnread},
    {kCmdBrowseNew, kModeNew},
    {kCmdBrowseSearchResults, kModeSearch},
    {kCmdBrowseSaved, kModeSavePlanned},
    {kCmdBrowseChecked, kModeCheck},
    {kCmdBrowseSpade, kModeSpade},
    {kCmdBrowseHeart, kModeHeart},
    {kCmdBrowseClub, kModeClub},
    {kCmdBrowseDiamond, kModeDiamond},
}};

}  // namespace

int32_t BrowseModes::Current() { return CurrentMailWindowSettings().viewModeCurrent; }

// A false from ChangeBrowseMode ends the call, so neither the child frames nor the control center
// hears of a switch that did not happen.
void BrowseModes::SetBrowseMode(int32_t mode) {
  if (!ChangeBrowseMode(mode)) return;
  m_idle.PostIdleMessage(CIdleMessage::kAllChildFrames, 0, kNotifyBrowseModeChanged, 0);
  NotifyControlCenter(kTCCBrowseMode);
}

void BrowseModes::ApplyModeSwitchOnAccess() {
  // Zero means no mode is kept for accesses; the current one then stays.
  const int32_t mode = CurrentMailWindowSettings().accessBrowseMode;
  if (mode != 0) SetBrowseMode(mode);
}

void BrowseModes::AddCommands(CommandTable& commands) {
  for (const auto& entry : kBrowseModeCommands) {
    const int32_t mode = entry.second;
    // The action keeps this, so the object must outlive the table it fills. Current() is read at
    // each state update, so the check also follows a switch made by an access.
    commands.On(
        entry.first,
        [this, mode] { SetBrowseMode(mode); }, [mode](CommandState& s) { s.checked = Current() == mode; });
  }
}

}  // namespace taruvo

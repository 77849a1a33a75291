// The settings of a move across mailboxes.
#include "app/browsing/MoveSettings.h"

#include "appcore/TCCNotify.h"
#include "appcore/customize/CTBrowserCustomizeData.h"
#include "store/room/AllLoadedStores.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {

CrossMailboxSettings MoveSettingsNow() {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  CrossMailboxSettings settings;
  settings.browseMode = s.viewModeCurrent;
  settings.autoProceed = s.autoProceed;
  const bool restart = TakeBrowseRestartRequest();
  CTBrowserCustomizeData* customize = InstalledBrowserCustomize();
  if (customize == nullptr) {
    settings.forceFirstArticle = restart;
    return settings;
  }
  if (restart) customize->ForceFirstArticle = 1;
  settings.forceFirstArticle = customize->ForceFirstArticle != 0;
  return settings;
}

void ClearNewMarksAndRestartBrowsing(int64_t seconds) {
  ClearNewMarks(seconds, true);
  // Posted: the start of an access clears them from inside a message
  // handler. Only the new-mark columns and the new-article mark page change;
  // the mailbox tree and the to-do list are as they were.
  PostNotifyControlCenter(kTCCArticleFlags, kTCCFlagNew);
  if (CTBrowserCustomizeData* customize = InstalledBrowserCustomize()) {
    if (TakeBrowseRestartRequest()) customize->ForceFirstArticle = 1;
  }
}

void KeepMoveSettings(const CrossMailboxSettings& settings) {
  if (CTBrowserCustomizeData* customize = InstalledBrowserCustomize()) {
    customize->ForceFirstArticle = settings.forceFirstArticle ? 1 : 0;
  }
}

}  // namespace taruvo

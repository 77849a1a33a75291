// Reading mail in the running program: nested mails, links (also the
// compose windows' address links), the header viewer.
#include <memory>

#include "app/frames/CacheCheckDialogs.h"
#include "app/wiring/Installers.h"
#include "app/wiring/LinkInstallation.h"
#include "app/wiring/ProgramCore.h"
#include "app/wiring/RunParts.h"
#include "ui/hypertext/LinkActions.h"
#include "ui/reading/CHeaderViewerWnd.h"
#include "ui/reading/NestMailOpener.h"
#include "ui/settings/MailWindowSettings.h"
#include "ui/settings/ReadingPaneSettings.h"

namespace taruvo {

Installation InstallReading(RunParts& parts, ProgramCore& core) {
  Installation installed;
  installed.Slot(SetNestMailOpener, static_cast<NestMailOpener*>(&parts.nestMailWindows));
  // The article properties' cache check shows the maintenance's progress dialog.
  auto cacheChecks = std::make_shared<CacheCheckDialogs>();
  installed.OnEnd([cacheChecks] {});
  installed.Slot(SetUnicodeCacheCheckWindows, static_cast<UnicodeCacheCheckWindows*>(cacheChecks.get()));
  // "今後このメッセージを表示しない" in the warning before opening an
  // attached file turns FileOpenWarning off in SETTING.DAT.
  AppContext& context = core.context;
  SetFileOpenWarningSink([&context] { context.Settings().FileOpenWarning = 0; });
  installed.OnEnd([] { SetFileOpenWarningSink({}); });
  InstallLinks(installed, parts.links, parts.addressLinks);
  ApplyAppSettingsToReadingPane(context.Settings());
  CHeaderViewerWnd::InstallSettings(&context.Settings());
  // Each viewer records its placement as it goes; the settings are saved after.
  installed.OnEnd([] { CloseAllHeaderViewers(); });
  return installed;
}

}  // namespace taruvo

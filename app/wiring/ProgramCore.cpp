// The data folder's objects, in the order start-up needs them.
#include "app/wiring/ProgramCore.h"

#include <memory>

#include "app/frames/CMainFrame.h"
#include "platform/text/WideText.h"
#include "platform/ui/QtKeychainSecretStore.h"

namespace taruvo {

// Members are built in declared order, so context and frontEnd read the filled dataFolder member,
// not the moved-from parameter; import, absent from this list, exists before app takes it.
ProgramCore::ProgramCore(std::filesystem::path folder)
    : dataFolder(std::move(folder)),
      context(dataFolder, std::make_unique<QtKeychainSecretStore>(u"Taruvo " + Utf8ToUtf16(dataFolder.string()))),
      frontEnd(dataFolder, session),
      app(context, frontEnd, import) {}

QMdiArea* ProgramCore::MdiArea() const { return frontEnd.Frame() ? frontEnd.Frame()->MdiArea() : nullptr; }

// Needs an existing frame; MdiArea() gives null instead.
CMainFrame& ProgramCore::Frame() const { return *frontEnd.Frame(); }

}  // namespace taruvo

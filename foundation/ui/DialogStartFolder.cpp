// A file dialog's starting folder from the installed default folders.
#include "foundation/ui/DialogStartFolder.h"

#include "foundation/files/DialogFolders.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"

namespace taruvo {

QString DialogStartFolder(int target) {
  const std::optional<std::filesystem::path> folder = CurrentDialogFolders().InitialDir(target);
  return folder ? ToQString(WideFromPath(*folder)) : QString();
}

}  // namespace taruvo

// The installed default folders of the file dialogs.
#include "foundation/files/DialogFolders.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

// Keeps the installed dialog folders in one process-wide service, with a stateless fallback that
// gives no folder for any target, so callers can ask before anything is installed.
class NoDialogFolders final : public DialogFolders {
 public:
  std::optional<std::filesystem::path> InitialDir(int) const override { return std::nullopt; }
};

NoDialogFolders g_noFolders;
ProcessService<DialogFolders> g_folders{g_noFolders};

}  // namespace

DialogFolders& CurrentDialogFolders() { return g_folders.Current(); }

DialogFolders* InstallDialogFolders(DialogFolders* folders) { return g_folders.Install(folders); }

}  // namespace taruvo

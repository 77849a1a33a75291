// Where each kind of file dialog of the program opens: the application
// installs its default folders (FOLDERS.DAB); until then, and in tests, no
// folder is given and the dialog chooses its own.
#pragma once

#include <filesystem>
#include <optional>

namespace taruvo {

// The kinds of file dialogs; a negative one stands for the data folder.
enum DialogFolderTarget : int {
  kFolderDataFolder = -1,
  kFolderTextOutput = 0,      // the mail window's text output
  kFolderAttachmentSave = 1,  // saving attached files
  kFolderSendTextFile = 2,    // sending a text file from a reservation
  kFolderPasteTextFile = 3,   // pasting a text file in the editor
  kFolderAttachFiles = 4,     // attaching files
  kFolderWhosWhoImport = 5,   // the Rid'o Zed text import
  kFolderWhosWhoExport = 6,   // the Rid'o Zed text export
};

class DialogFolders {
 public:
  virtual ~DialogFolders() = default;
  // The folder the dialog of target starts in; none for an empty or an
  // unknown target.
  virtual std::optional<std::filesystem::path> InitialDir(int target) const = 0;
};

DialogFolders& CurrentDialogFolders();
// Installs folders (null restores the fallback) and returns the previous one.
DialogFolders* InstallDialogFolders(DialogFolders* folders);

}  // namespace taruvo

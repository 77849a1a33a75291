// The attached files' save dialog (see AttachmentSaveDialog.h).
#include "ui/attachments/AttachmentSaveDialog.h"

#include <QDir>
#include <QFileDialog>

#include "foundation/files/DialogFolders.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"

namespace taruvo {

// The folder set for saving attached files; the home folder when none is.
std::filesystem::path InitialAttachmentSaveFolder() {
  return CurrentDialogFolders()
      .InitialDir(kFolderAttachmentSave)
      .value_or(PathFromWide(FromQString(QDir::homePath())));
}

std::optional<std::filesystem::path> AskAttachmentSavePath(QWidget* parent, const std::u16string& name,
                                                           const std::filesystem::path& folder) {
  const QString start = QDir(ToQString(WideFromPath(folder))).filePath(ToQString(name));
  const QString chosen = QFileDialog::getSaveFileName(parent, QStringLiteral("名前をつけて保存"), start);
  if (chosen.isEmpty()) return std::nullopt;
  return PathFromWide(FromQString(chosen));
}

}  // namespace taruvo

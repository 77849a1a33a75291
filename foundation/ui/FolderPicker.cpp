/*
 * Runs a modal, directories-only dialog and carries the folder between it and a line edit, with
 * one length limit for the text going in and the path coming out.
 */
#include "foundation/ui/FolderPicker.h"

#include <QFileDialog>
#include <QLineEdit>

#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {
constexpr qsizetype kMaxPath = 2048;
}

std::optional<std::u16string> ShowFolderBrowser(QWidget* owner, std::u16string_view initial) {
  QFileDialog dialog(owner, QStringLiteral("フォルダを選択してください。"), ToQString(initial));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const QStringList chosen = dialog.selectedFiles();
  // A path of 2048 UTF-16 units passes; one of 2049 gives nothing, so the edit keeps its text.
  if (chosen.isEmpty() || chosen.first().isEmpty() || chosen.first().size() > kMaxPath) return std::nullopt;
  return FromQString(chosen.first());
}

bool BrowseFolderIntoEdit(QWidget& dialog, int controlId) {
  auto* edit = dialog.findChild<QLineEdit*>(QString::number(controlId));
  if (edit == nullptr) return false;
  // Only the starting folder is cut to the limit.
  const auto folder = ShowFolderBrowser(&dialog, FromQString(edit->text().left(kMaxPath)));
  if (!folder) return false;
  edit->setText(ToQString(*folder));
  return true;
}

}  // namespace taruvo

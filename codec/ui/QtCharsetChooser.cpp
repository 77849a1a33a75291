// Shows the charset and file dialogs for the core's charset confirmation.
#include "codec/ui/QtCharsetChooser.h"

#include <QApplication>
#include <QFileDialog>

#include "codec/ui/CCharsetSelectDialog.h"
#include "foundation/ui/FileFilter.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"

namespace taruvo {

std::optional<CharsetAnswer> QtCharsetChooser::AskCharset(const CharsetQuestion& question) {
  CCharsetSelectDialog dialog(question.askEncoding, QApplication::activeWindow());
  dialog.SetCodePage(question.codePage);
  dialog.SetSample(question.sample);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return CharsetAnswer{dialog.CodePage(), dialog.Encoding()};
}

std::optional<std::filesystem::path> QtCharsetChooser::ChooseTextFile(const std::filesystem::path& initialFolder) {
  QFileDialog dialog(QApplication::activeWindow());
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt's own dialog matches name filters without regard to case, so *.TXT
  // also lists x.txt; a desktop's native dialog may not.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(
      {QtNameFilter({u"テキストファイル (*.TXT)", u"*.TXT"}), QtNameFilter({u"すべてのファイル", u"*.*"})});
  dialog.setDirectory(ToQString(Utf8ToUtf16(initialFolder.string())));
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return std::filesystem::path(Utf16ToUtf8(FromQString(dialog.selectedFiles().first())));
}

}  // namespace taruvo

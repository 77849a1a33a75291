// Clipboard, dialogs and links for the editor view.
#include "editor/ui/QtEditorHost.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QUrl>

#include "codec/linebreak/LinkRuns.h"
#include "editor/CTediEditor.h"
#include "editor/ui/EditorMimeData.h"
#include "editor/ui/MailAddressActions.h"
#include "foundation/files/DialogFolders.h"
#include "foundation/ui/CExtFileDialog.h"
#include "foundation/ui/DialogStartFolder.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

void QtEditorHost::Beep() { QApplication::beep(); }

void QtEditorHost::ShowMessage(std::u16string_view text) {
  CurrentPrompt().Message(text, UserPrompt::Kind::Warning);
}

bool QtEditorHost::SetClipboard(std::u16string_view privateText, std::u16string_view plainText) {
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard == nullptr) return false;
  // The clipboard takes ownership of the data object, hence release(); a unique_ptr that kept it
  // would delete it a second time.
  clipboard->setMimeData(MakeEditorMimeData(privateText, plainText).release());
  return true;
}

// Replaces the whole clipboard content, so a private form put there earlier is gone as well.
bool QtEditorHost::SetClipboardPlain(std::u16string_view plainText) {
  QClipboard* clipboard = QApplication::clipboard();
  if (clipboard == nullptr) return false;
  clipboard->setText(ToQString(plainText));
  return true;
}

// The QMimeData belongs to the clipboard and may go when the content changes, so the text is
// returned as a string of its own, not as a pointer or view.
std::optional<std::u16string> QtEditorHost::ClipboardPrivate() {
  const QMimeData* data = QApplication::clipboard() != nullptr ? QApplication::clipboard()->mimeData() : nullptr;
  return data != nullptr ? PrivateTextOf(*data) : std::nullopt;
}

std::optional<std::u16string> QtEditorHost::ClipboardPlain() {
  const QMimeData* data = QApplication::clipboard() != nullptr ? QApplication::clipboard()->mimeData() : nullptr;
  return data != nullptr ? PlainTextOf(*data) : std::nullopt;
}

std::optional<std::filesystem::path> QtEditorHost::ChooseTextFile() {
  // The lower-case spelling first: a typed name gets it, as names here are
  // usually spelt.
  CExtFileDialog dialog(true, {{u"テキストファイル", u"*.txt;*.TXT"}, {u"すべてのファイル", u"*.*"}}, 1, addExt, m_owner);
  dialog.setWindowTitle(ToQString(u"ファイルの取り込み"));
  // A folder set in initialFolder wins; otherwise DialogStartFolder supplies one.
  dialog.setDirectory(initialFolder.empty() ? DialogStartFolder(kFolderPasteTextFile)
                                            : ToQString(WideFromPath(initialFolder)));
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  const std::u16string file = dialog.FileName();
  // A dialog accepted without a name gives the same result as a cancelled one.
  if (file.empty()) return std::nullopt;
  return PathFromWide(file);
}

void QtEditorHost::PostCommand(int commandId) {
  // Calling an empty std::function throws, so a host without a handler drops the command.
  if (onPostCommand) onPostCommand(commandId);
}

void QtEditorHost::TextChanged() {
  if (onTextChanged) onTextChanged();
}

void QtEditorHost::OpenLink(std::u16string_view link, int mode) {
  const bool isAddress = ClassifyLink(link) == kLinkMailAddress;
  const QUrl url(ToQString(link));
  std::u16string address;
  if (isAddress) {
    // For mailto:X?subject=Y the URL's path is X alone, so the query does not reach the actions; a
    // bare address is passed on as written.
    address = StartsWithNoCase(link, u"mailto:") ? FromQString(url.path()) : std::u16string(link);
  }
  // A mail link whose address comes out empty falls through to the shell call at the end.
  if (!address.empty()) {
    // An editor without the program around it opens nothing for an address.
    MailAddressActions* actions = FindMailAddressActions();
    // The setting counts one lower than the mode: 0 becomes 1 (new mail), 1 becomes 2 (address
    // book), and any other value becomes -1, which matches neither test below, so the click does
    // nothing.
    if (mode == 0) mode = clickedEMailAddress == 0 ? 1 : clickedEMailAddress == 1 ? 2 : -1;
    if (actions != nullptr && mode == 2) actions->ShowInAddressBook(address);
    if (actions != nullptr && mode == 1) actions->NewMailTo(address);
    return;
  }
  // Every other link goes to the shell's gate, which opens only what is
  // safe to open and says why it refuses the rest.
  (void)OpenLinkWithShell(link, ShellOpenSettings{showOpenErrors});
}

}  // namespace taruvo

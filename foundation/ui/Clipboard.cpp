/*
 * Moves text to and from the system clipboard, cut at the first NUL both ways. The multibyte
 * functions only convert: they go through the UTF-16 pair, which alone touches QClipboard.
 */
#include "foundation/ui/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "foundation/text/TextConversion.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

// Text without a NUL comes back whole.
template <typename Text>
Text UpToNul(Text text) {
  const auto nul = text.find(typename Text::value_type{0});
  return nul == Text::npos ? text : text.substr(0, nul);
}

}  // namespace

void SetClipboardText(std::u16string_view text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(ToQString(UpToNul(text)));
}

std::u16string ClipboardText() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return clipboard != nullptr ? UpToNul(FromQString(clipboard->text())) : std::u16string();
}

void SetClipboardMultiByte(std::string_view bytes, int codePage) {
  std::u16string text;
  // Cut before converting, so bytes after the NUL never reach the converter.
  MBToWCBuf(codePage, UpToNul(bytes), text);
  SetClipboardText(text);
}

std::string ClipboardMultiByte(int codePage) {
  std::string bytes;
  WCToMBBuf(codePage, ClipboardText(), bytes);
  return bytes;
}

}  // namespace taruvo

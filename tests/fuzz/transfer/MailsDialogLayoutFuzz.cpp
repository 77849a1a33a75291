// MAILSDLG.DAT from anywhere: any text reads without a crash, and a layout
// read from it writes a text that reads back to the same layout.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/text/Cp932.h"
#include "transfer/servermails/MailsDialogLayout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::u16string text = Cp932ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
  MailsDialogLayout layout;
  ReadMailsDialogLayoutText(text, layout);
  MailsDialogLayout again;
  ReadMailsDialogLayoutText(MailsDialogLayoutText(layout), again);
  if (!again.hasRect || !again.hasWidths) std::abort();
  if ((layout.hasRect && again.rect != layout.rect) || (layout.hasWidths && again.widths != layout.widths)) {
    std::abort();
  }
  return 0;
}

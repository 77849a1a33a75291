// Decoding the forwarded mail for the forward's body.
#include "compose/forward/ForwardText.h"

#include "compose/forward/ForwardAttachments.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {

// Produces the text a forward quotes from a stored mail. The settings become a
// ForwardHeaderChoice, with which ForwardedMailText opens, checks, decodes and renders the source.
// The order matters: rendering relies on the preceding decode, and the result is read from the
// decoder's display block.
ForwardHeaderChoice ForwardHeaderChoiceOf(int32_t mode, const std::vector<std::u16string>& fields) {
  ForwardHeaderChoice choice;
  choice.mode = HeaderDisplayModeOf(mode);
  for (const std::u16string& field : fields) choice.fields.push_back(Utf16ToUtf8(field));
  return choice;
}

std::u16string ForwardedMailText(const ForwardSource& source, CMailTextDecoder* decoder,
                                 const ForwardHeaderChoice& header) {
  if (decoder == nullptr) return {};
  const std::unique_ptr<CXXFile> log = OpenForwardLog(source);
  if (log == nullptr) return {};
  try {
    // The check runs first because the subtraction in the Decode call needs an internal header no
    // longer than the mail; its message is dropped, and the caller sees only empty text.
    if (!CheckForwardSource(source, *log) ||
        !decoder->Decode(*log, source.offset, source.internalHeaderLength,
                         source.length - source.internalHeaderLength, false, false, nullptr, 0, false, 0)) {
      return {};
    }
    // As a reply's quote: no HTML shown as text, the chosen header lines.
    decoder->WriteDisplayText(*log, source.offset, 0, header.mode, header.fields, nullptr, 0);
  } catch (const CFileException&) {
    return {};
  }
  return decoder->DisplayBlock().ShownText();
}

}  // namespace taruvo

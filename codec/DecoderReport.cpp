// Failure messages of the mail decoders.
#include "codec/DecoderReport.h"

#include "platform/AccessThread.h"
#include "platform/UserPrompt.h"

namespace taruvo {

std::u16string ReportDecoderMessage(std::u16string_view text, bool quiet) {
  if (!quiet && !IsAutoPilotThread()) CurrentPrompt().Message(text, UserPrompt::Kind::Error);
  return std::u16string(text);
}

}  // namespace taruvo

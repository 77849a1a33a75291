// Decoders for the store's articles of the predecessor program.
#include "migrate/PredecessorMailDecoders.h"

#include "migrate/COldMailTextDecoder.h"

namespace taruvo {

// Decodes stored articles with a COldMailTextDecoder: the caller gets a fresh one to drive itself,
// while the attachment removal runs its own over the given stretch of the log and copies out what
// it found.
std::unique_ptr<CMailTextDecoder> PredecessorMailDecoders::MakeDecoder(const MAILADDATA&) {
  return std::make_unique<COldMailTextDecoder>();
}

std::optional<OldMailWithoutAttachments> PredecessorMailDecoders::RemoveAttachments(const MAILADDATA&, CXXFile& log,
                                                                                    uint64_t offset, uint64_t length) {
  COldMailTextDecoder decoder;
  // None means the decoding failed; a mail without attachments still gives a result, its list
  // empty.
  if (!decoder.Decode(DecodeRequest(log, offset, 0, length))) return std::nullopt;
  OldMailWithoutAttachments result;
  for (uint32_t i = 0; i < decoder.GetAttachmentCount(); ++i) {
    AFI info;
    decoder.GetAttachmentInfo(i, info);
    result.attachments.push_back(std::move(info));
  }
  // Copied into a string because the decoder ends with this call.
  result.text = std::string(decoder.VisibleText());
  return result;
}

}  // namespace taruvo

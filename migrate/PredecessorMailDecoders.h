// The store's decoder source for the articles the predecessor program
// stored: a COldMailTextDecoder for each, and their attachments for the
// attachment deletion. The program installs one at start-up
// (SetOldMailDecoderSource).
#pragma once

#include "store/room/CMailArticleData.h"

namespace taruvo {

class PredecessorMailDecoders final : public OldMailDecoderSource {
 public:
  std::unique_ptr<CMailTextDecoder> MakeDecoder(const MAILADDATA& record) override;
  // The text at log[offset, offset + length) without its attachments, and
  // the attachments in order; no attachments when it has none.
  std::optional<OldMailWithoutAttachments> RemoveAttachments(const MAILADDATA& record, CXXFile& log,
                                                             uint64_t offset, uint64_t length) override;
};

}  // namespace taruvo

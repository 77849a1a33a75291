// The queries on a decode result.
#include "codec/decode/DecodedMail.h"

#include <algorithm>

#include "codec/decode/CMailTextDecoder.h"
#include "codec/decode/CSuperMailDecoder.h"

namespace taruvo {

// Answers questions about a finished decode from its part list alone, without reading the mail
// again; the HTML flags join the stored nonMixed fact with a header test on the leaf parts.
uint32_t DecodedMail::GetHtmlFlags() const {
  uint32_t flags = nonMixed ? HtmlFlags::kNonMixedMultipart : 0;
  for (const auto& part : parts) {
    if (part->kind == kPartLeaf && CSuperMailDecoder::IsInlineHtmlHeader(part->header)) flags |= HtmlFlags::kInlineHtml;
  }
  return flags;
}

// A leaf does not count here, though it does in HasNonTextParts. True for an empty part list.
bool DecodedMail::HasNoEmbeddedFiles() const {
  return std::none_of(parts.begin(), parts.end(),
                      [](const auto& p) { return p->kind == kPartUuencode || p->kind == kPartBinHex; });
}

bool DecodedMail::HasNonTextParts() const {
  return std::any_of(parts.begin(), parts.end(), [](const auto& p) {
    return p->kind == kPartLeaf || p->kind == kPartUuencode || p->kind == kPartBinHex;
  });
}

const std::string& DecodedMail::RootMessageId() const {
  // Static, so the returned reference stays valid when there is no part.
  static const std::string kNone;
  return parts.empty() ? kNone : parts.front()->header.messageId;
}

}  // namespace taruvo

// What one decode found in a stored mail: the part list, the attachments and
// the mail-wide facts. It is fixed once the walk ends and is held through
// std::shared_ptr<const DecodedMail>, so a window and a worker read the same
// result at once, each through a decoder of its own (CSuperMailDecoder::Adopt),
// and neither walks the mail again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "codec/decode/AFI.h"
#include "codec/decode/CSMDPartInfo.h"
#include "codec/decode/CUnicodeCache.h"

namespace taruvo {

struct DecodedMail {
  // Offsets relative to the base offset the mail was decoded at.
  std::vector<std::unique_ptr<CSMDPartInfo>> parts;
  std::vector<AFI> attachments;
  std::vector<uint32_t> attachmentIndex;  // the part of each attachment
  bool headerOnly = false;
  bool nonMixed = false;  // a multipart other than multipart/mixed
  uint64_t mailStart = 0;
  uint64_t mailEnd = 0;
  // The Unicode-cache record the parts were taken from, when they were.
  std::unique_ptr<const CUnicodeCache> cache;

  // HtmlFlags bits.
  uint32_t GetHtmlFlags() const;
  // No uuencode or BinHex block was found in a text part.
  bool HasNoEmbeddedFiles() const;
  // A leaf, uuencode or BinHex part exists (the mail has something to remove).
  bool HasNonTextParts() const;
  // The root's Message-ID (empty when there is none or no part).
  const std::string& RootMessageId() const;
};

}  // namespace taruvo

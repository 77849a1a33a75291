// One part of a MIME mail as the decoder lists it: where it lies in the
// stored text, what kind it is and its parsed header.
#pragma once

#include <cstdint>

#include "codec/header/CMailHeaderInfo.h"

namespace taruvo {

enum PartKind : int32_t {
  kPartInlineText = 0,   // inline plain text
  kPartLeaf = 1,         // any other leaf: HTML, attachments, message/rfc822
  kPartContainer = 2,    // a multipart's header and preamble, or a message/partial piece
  kPartEpilogue = 3,     // from a closing delimiter line to the container's end
  kPartUuencode = 4,     // a uuencode block inside a text part
  kPartBinHex = 5,       // a BinHex block inside a text part
  kPartTextAfter = 6,    // text following an embedded block
};

class CSMDPartInfo {
 public:
  virtual ~CSMDPartInfo() = default;

  uint64_t End() const { return start + length; }
  // Where the part's content begins: the body for inline text, leaves and
  // containers, else the region start.
  uint64_t ContentStart() const { return kind <= kPartContainer ? bodyStart : start; }

  // Offsets relative to the decoder's base offset.
  uint64_t start = 0;
  uint64_t bodyStart = 0;
  uint64_t length = 0;
  PartKind kind = kPartInlineText;
  // The CR LF that ends the region belongs to the content (not to a delimiter).
  int32_t keepsFinalLineBreak = 0;
  // Epilogues, embedded blocks and the text after them carry a copy of the
  // containing part's header.
  CMailHeaderInfo header;
  int32_t level = 0;
  int32_t codePage = -1;
};

}  // namespace taruvo

// The MIME decoder over arbitrary stored mail: the walk, the display, search
// and full text, every attachment's transfer decoding, the restructuring, the
// Shift_JIS text filter and a Unicode-cache record written and read back. No crash, every part inside
// the mail, the part list and the display within their bounds, and the cache
// giving back the walk's parts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CMimeSJISFilter.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/MailRestructure.h"
#include "codec/decode/UnicodeCacheBuilder.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXMemFile.h"

#include "tests/fuzz/FuzzCheck.h"

namespace {

using taruvo::fuzz::Check;

constexpr std::string_view kBefore = "earlier articles\r\nMy-Account: a\r\n\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  CXXMemFile text;
  text.Open("log");
  text.Write(kBefore.data(), static_cast<uint32_t>(kBefore.size()));
  text.Write(data, static_cast<uint32_t>(size));
  text.Write("\r\nnext article\r\n", 16);
  const uint64_t base = 0;
  const uint64_t mailStart = kBefore.size() - base;

  CSuperMailDecoder decoder;
  Check(decoder.Decode(text, base, mailStart, size, false, false, nullptr, 0, false, 0));
  // Only an empty mail has no parts (its one empty region is dropped).
  Check(decoder.Parts().empty() == (size == 0) && decoder.Parts().size() <= CSuperMailDecoder::kMaxParts);
  for (const auto& part : decoder.Parts()) {
    Check(part->start >= mailStart && part->End() <= mailStart + size);
    Check(part->level <= CSuperMailDecoder::kMaxNesting);
  }

  decoder.WriteDisplayText(text, base, DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kMarkers, kHeaderAll, {},
                           nullptr, 0);
  Check(decoder.GetDisplayText().GetLength() <= CAMBForDisplay::kLimit + 0x40000);
  CAMBForSearch search(true);
  decoder.OutputText(text, base, search, DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kNonTextParts, nullptr,
                     0);
  decoder.DisplayBlock().Reset();
  decoder.WriteFullText(text, base, DecodeOutputFlags::kHtmlAsSource, nullptr, 0);

  for (const auto& part : decoder.Parts()) {
    CXXMemFile out;
    out.Open("part");
    (void)DecodeTransferToFile(decoder.SelectTransferDecoding(*part), part->keepsFinalLineBreak != 0, text,
                         base + part->ContentStart(), base + std::max(part->End(), part->ContentStart()), out);
  }

  std::string shiftJis;
  CMimeSJISFilter filter;
  Check(filter.Filter(text, mailStart, size, shiftJis));

  CXXMemFile restructured;
  restructured.Open("restructured");
  Restructure(decoder, text, base, u"note", restructured);

  CXXMemFile cache;
  cache.Open("cache");
  uint32_t key = 0;
  if (!BuildUnicodeCache(text, base, mailStart, size, cache, &key)) {
    Check(decoder.Parts().empty());
    return 0;
  }
  CSuperMailDecoder cached;
  Check(cached.Decode(text, base, mailStart, size, false, false, &cache, 0, true, key));
  Check(cached.FromCache() && cached.Parts().size() == decoder.Parts().size());
  Check(cached.GetAttachmentCount() == decoder.GetAttachmentCount());
  return 0;
}

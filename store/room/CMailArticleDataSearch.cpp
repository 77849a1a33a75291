// The search text of one article and the search over it: a MIME article is
// decoded (its Unicode-cache record used when it matches) into UTF-16, any
// other article is searched in its stored bytes.
#include <algorithm>
#include <string>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "store/room/CMailArticleData.h"
#include "store/services/MailTextSearcher.h"

namespace taruvo {

namespace {

constexpr uint32_t kSearchPiece = 32768;

}  // namespace

// A MIME article gives a wide block, any other a block of raw bytes, and only a file error gives
// null. cacheMissed turns true only on the MIME path, when the decoder did not take its result
// from the cache.
std::unique_ptr<CAMBForSearch> CMailArticleData::MakeSearchBlock(MAILADDATA& record, CXXFile& log, CXXFile* cache,
                                                                 bool& cacheMissed, bool htmlAsText) {
  cacheMissed = false;
  try {
    const uint64_t mail = SeekToMail(log, record);
    // The stored bytes ahead of the mail itself: with textOffset 1000, mail at 1200 and length
    // 5000, this is 200, and 4800 bytes are left to decode.
    const uint64_t internal = mail - record.textOffset;
    if ((record.kind & MailKind::kMime) != 0) {
      auto block = std::make_unique<CAMBForSearch>(true);
      // Keeps the unsigned subtraction below from wrapping to a huge length; the block goes back
      // empty.
      if (internal > record.length) return block;
      CSuperMailDecoder decoder;
      DecodeRequest request(log, record.textOffset, internal, record.length - internal);
      request.headerOnly = (record.flags & MailFlag::kContent) == 0;
      request.skipEmbeddedScan = (record.kind & MailKind::kNoEmbeddedBlock) != 0;
      request.cache = record.cacheOffset != kNoCacheOffset ? cache : nullptr;
      request.cacheOffset = record.cacheOffset;
      request.key = record.key;
      if (decoder.Decode(request)) {
        decoder.OutputText(log, record.textOffset, *block, htmlAsText ? DecodeOutputFlags::kHtmlAsText : 0,
                           request.cache, record.cacheOffset);
      }
      // Taken whether or not the decode succeeded, so the failures outlive the decoder.
      block->KeepFailures(decoder.TakeFailures());
      cacheMissed = !decoder.FromCache();
      return block;
    }
    auto block = std::make_unique<CAMBForSearch>(false);
    // A record can claim more than the log holds, so the range stops at the log's end.
    const uint64_t end = std::min<uint64_t>(record.textOffset + record.length, log.GetLength());
    std::string piece;
    log.Seek(static_cast<int64_t>(mail), SeekOrigin::Begin);
    for (uint64_t at = mail; at < end;) {
      // 70000 bytes are read as 32768, 32768 and 4464.
      piece.resize(static_cast<size_t>(std::min<uint64_t>(kSearchPiece, end - at)));
      const uint32_t got = log.Read(piece.data(), static_cast<uint32_t>(piece.size()));
      // Without this a read that returns nothing would loop forever, as the position would not
      // advance.
      if (got == 0) break;
      block->AppendBytes(piece.data(), got);
      at += got;
    }
    return block;
  } catch (const CFileException&) {
    // The partly filled block is dropped; SearchInBlock answers 0 for null.
    return nullptr;
  }
}

int CMailArticleData::SearchInBlock(MailTextSearcher& searcher, CAMBForSearch* block) {
  if (block == nullptr) return 0;
  // Asked first, since a block with a spill file is searched there and not through its in-memory
  // text.
  if (CXXFile* spill = block->GetSpillFile(); spill != nullptr) {
    return searcher.SearchFile(*spill, block->GetLength(), block->IsWide());
  }
  return block->IsWide() ? searcher.SearchText(block->GetText()) : searcher.SearchBytes(block->GetTextA());
}

}  // namespace taruvo

// The gathering phase of a sort run: for one article, the texts the
// compiled rules read, from the text log and the Unicode cache, on the
// calling thread or on a worker with handles of its own.
#include <string>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CMailTextDecoder.h"
#include "codec/decode/CUnicodeCache.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/TextTrim.h"
#include "platform/files/FileErrors.h"
#include "sort/sorter/CMailSorter.h"
#include "sort/sorter/SortMatching.h"
#include "store/room/CMailArticleData.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/PcCommMailHead.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"

namespace taruvo {

namespace {

// Where a predecessor's title sits in the first line of its mail.
constexpr size_t kPredecessorTitleColumn = 25;
constexpr size_t kPredecessorTitleWidth = 40;

std::unique_ptr<std::vector<std::u16string>> SplitCachedLines(std::u16string_view text) {
  auto lines = std::make_unique<std::vector<std::u16string>>();
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string_view::npos) end = text.size();
    std::u16string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    if (line.empty()) break;  // the empty line that ends the header
    lines->emplace_back(line);
    start = end + 1;
  }
  return lines;
}

std::unique_ptr<std::vector<std::u16string>> ReadCachedHeaderLines(const MAILADDATA& record, CXXFile* cache) {
  if (cache == nullptr || record.cacheOffset == kNoCacheOffset) return nullptr;
  CUnicodeCache unicodeCache;
  std::u16string text;
  if (!unicodeCache.Read(*cache, record.cacheOffset, true, record.key) ||
      !unicodeCache.ReadText(*cache, record.cacheOffset, text)) {
    return nullptr;
  }
  return SplitCachedLines(text);
}

// The whole text of a predecessor's mail as its decoder shows it: without
// the head lines it hides and the attachments it finds, as stored bytes
// (Shift_JIS). Without such a decoder (no import subsystem installed) the
// stored bytes.
std::unique_ptr<CAMBForSearch> PredecessorWholeText(CMailArticleData& store, MAILADDATA& record, CXXFile& log,
                                                   CXXFile* cache, uint64_t mail) {
  const uint64_t internal = mail - record.textOffset;
  auto block = std::make_unique<CAMBForSearch>(false);
  if (internal > record.length) return block;
  if (std::unique_ptr<CMailTextDecoder> decoder = CMailArticleData::CreateDecoder(record)) {
    if (decoder->Decode(DecodeRequest(log, record.textOffset, internal, record.length - internal)) &&
        decoder->AppendTextTo(*block)) {
      return block;
    }
  }
  bool cacheMissed = false;
  return store.MakeSearchBlock(record, log, cache, cacheMissed);
}

}  // namespace

std::unique_ptr<CMailInfoForSort> CMailSorter::BuildItem(CMailArticleData& store, MAILADDATA& record, CXXFile& log,
                                                         CXXFile* cache, uint32_t* slot,
                                                         std::u16string_view defaultDestination, bool* deferred) {
  auto item = std::make_unique<CMailInfoForSort>();
  item->kind = record.kind;
  item->slot = slot;
  item->defaultDestination = std::u16string(defaultDestination);
  try {
    INTERNAL_HEADER internal;
    const uint64_t mail = CMailArticleData::ReadInternalHead(log, record, internal);
    SetSortTextWide(item->ownAccount, internal.account);
    if ((record.kind & MailKind::kMime) == 0) {
      FillPredecessorTexts(store, record, log, cache, mail, *item);
    } else {
      if (!FillMimeTexts(store, record, log, cache, mail, *item, deferred == nullptr)) {
        *deferred = true;
        return nullptr;
      }
    }
  } catch (const CFileException&) {
    // An article whose texts cannot be read would be misfiled by whatever
    // was read of it: it stays where it is.
    return nullptr;
  }
  FillOwnAddresses(*item);
  return item;
}

void CMailSorter::FillPredecessorTexts(CMailArticleData& store, MAILADDATA& record, CXXFile& log, CXXFile* cache,
                                       uint64_t mail, CMailInfoForSort& item) {
  if ((m_neededTexts & SortNeeds::kSubject) != 0) {
    log.Seek(static_cast<int64_t>(mail), SeekOrigin::Begin);
    std::string line;
    (void)log.ReadLine(line);
    std::string title;
    // Cut on character boundaries: a title never ends in half a character.
    if (line.size() > kPredecessorTitleColumn) {
      title = std::string(CutColumns(line, kPredecessorTitleColumn, kPredecessorTitleWidth));
    }
    TrimRightAnsi(title);
    item.subject.bytes = TrimAnsiText(title);
  }
  if ((m_neededTexts & SortNeeds::kPeerAddress) != 0) {
    PcCommHead head;
    if (ParsePcCommMailHeader(log, record, PcCommHeadMode::ReplyTarget, head)) {
      SetSortTextWide(item.peerAddress, TrimRightCopy(head.address));
    } else {
      SetSortTextWide(item.peerAddress, u"");
    }
  }
  if (m_wholeTextNeeded) item.text = PredecessorWholeText(store, record, log, cache, mail);
}

bool CMailSorter::FillMimeTexts(CMailArticleData& store, MAILADDATA& record, CXXFile& log, CXXFile* cache,
                                uint64_t mail, CMailInfoForSort& item, bool mayAskStore) {
  const bool wantSubject = (m_neededTexts & SortNeeds::kSubject) != 0;
  const bool wantPeer = (m_neededTexts & SortNeeds::kPeerAddress) != 0;
  if (m_wholeTextNeeded) {
    bool cacheMissed = false;
    item.text = store.MakeSearchBlock(record, log, cache, cacheMissed);
  }
  if (wantSubject || wantPeer || m_headerLinesNeeded) item.cachedHeaderLines = ReadCachedHeaderLines(record, cache);
  // The display information consults the address book and the server
  // lists, which only the calling thread may do.
  if ((wantSubject || wantPeer) && !item.cachedHeaderLines && !mayAskStore) return false;
  if (wantSubject || wantPeer) {
    if (item.cachedHeaderLines) {
      CollectCachedHeaderTexts(*item.cachedHeaderLines, (record.kind & MailKind::kSent) != 0, wantPeer, wantSubject,
                               item.peerAddress, item.subject);
    } else {
      CTArticleInfo info;
      (void)store.GetRecipientDisplayInfo(record, m_neededTexts, info, &log);
      if (wantPeer) SetSortTextWide(item.peerAddress, info[CTArticleInfo::kOtherAddress]);
      if (wantSubject) SetSortTextWide(item.subject, TrimText(info[CTArticleInfo::kTitle]));
    }
  }
  if (m_headerLinesNeeded && !item.cachedHeaderLines) {
    log.Seek(static_cast<int64_t>(mail), SeekOrigin::Begin);
    auto lines = std::make_unique<std::vector<std::string>>();
    ReadHeaderBlock(log, record.textOffset + record.length, *lines);
    item.rawHeaderLines = std::move(lines);
  }
  return true;
}

void CMailSorter::FillOwnAddresses(CMailInfoForSort& item) const {
  const std::u16string own = item.ownAccount.wide ? *item.ownAccount.wide : std::u16string();
  const CAccountData* account = m_accounts != nullptr ? m_accounts->FindByAddress(own, true) : nullptr;
  if (account == nullptr) {
    SetSortTextWide(item.ownAddresses, own);
    return;
  }
  std::u16string addresses = account->Address + u'\u007F';
  for (const std::u16string& alias : account->Aliases) addresses += alias + u'\u007F';
  SetSortTextWide(item.ownAddresses, addresses);
}

}  // namespace taruvo

// Reading one stored mail from a room's text log through its index, as the
// mail window shows it, the search reads it, a reply quotes it and the text
// export writes it. The input's first byte chooses the article's kind (a
// MIME mail, a sent copy, a message/partial piece or one of the predecessor
// program's forms), whether only its head was fetched, whether it has a
// Unicode-cache record, whether the index knows the length of its internal
// lines, and whether the log was cut short after the room was opened (the
// second byte says where); the rest is the article, stored between two
// others by the store's own append. Promises: no crash; reading writes
// nothing in the data folder; the body range lies inside the article; the
// raw export gives back the stored bytes (as far as the log holds them)
// and the body export a tail of them; a cut article says so in its display;
// the neighbours read as before.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CMailTextDecoder.h"
#include "foundation/files/BomText.h"
#include "foundation/files/CXXMemFile.h"
#include "foundation/files/CopyBuffer.h"
#include "migrate/PredecessorMailDecoders.h"
#include "platform/files/FileErrors.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreReport.h"
#include "store/room/CTArticleInfo.h"
#include "store/room/ReplyPreparation.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/services/MailTextSearcher.h"
#include "tests/fuzz/FolderSnapshot.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/FuzzRoom.h"
#include "tests/fuzz/ScratchFolder.h"
#include "tests/fuzz/store/RoomReadBack.h"

// Named for this harness: the harnesses share unity batches.
namespace stored_mail_read_fuzz {

using namespace taruvo;
namespace fs = std::filesystem;

constexpr uint32_t kRoom = 4;
constexpr uint16_t kKinds[] = {MailKind::kMime, MailKind::kMime | MailKind::kSent,
                               MailKind::kMime | MailKind::kPartial, 0};

fuzz::FuzzArticle Neighbour(int n) {
  fuzz::FuzzArticle article;
  const std::string internal = "My-Account: me@example.com\r\n\r\n";
  article.bytes = internal + "From: n" + std::to_string(n) + "@example.com\r\nSubject: neighbour " +
                  std::to_string(n) + "\r\n\r\nneighbour body\r\n";
  article.record.flags = MailFlag::kContent;
  article.record.kind = MailKind::kMime;
  article.record.internalHeaderLength = static_cast<uint16_t>(internal.size());
  return article;
}

class CountingSearcher final : public MailTextSearcher {
 public:
  int SearchFile(CXXFile& file, uint64_t length, bool) override {
    file.Seek(0, SeekOrigin::Begin);
    std::string bytes(static_cast<size_t>(std::min<uint64_t>(length, 1 << 20)), '\0');
    bytes.resize(file.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
    return bytes.find("body") != std::string::npos ? 1 : 0;
  }
  int SearchText(std::u16string_view text) override { return text.find(u"body") != std::u16string_view::npos; }
  int SearchBytes(std::string_view bytes) override { return bytes.find("body") != std::string_view::npos; }
};

class FuzzReplyServices final : public ReplyServices {
 public:
  bool HasAccounts() override { return true; }
  std::optional<ReplyAccount> AccountForRoom(uint32_t) override { return std::nullopt; }
  std::optional<ReplyAccount> AccountByAddress(std::u16string_view address) override {
    return m_me.Owns(address) ? std::optional<ReplyAccount>(m_me) : std::nullopt;
  }
  std::optional<ReplyAccount> FirstAccount() override { return m_me; }
  bool ReadPcHead(CXXFile&, MAILADDATA&, PcReplyHead& head) override {
    head.addresses = u"pc@pc.invalid";
    head.names = {u"pc"};
    return true;
  }
  void FillNames(std::vector<ADDRESS_NAME>&) override {}

 private:
  ReplyAccount m_me{1, u"me", u"me@example.com", {u"alias@example.com"}};
};

class QuietDialog final : public SendDialog {
 public:
  void ShowModal(ReplySource& source) override {
    // What the dialog would show: the quote and the threading headers.
    fuzz::Check(source.quoteText.size() < (size_t{1} << 30));
    for (const CMailHeaderInfo& header : source.headers) fuzz::Check(header.references.size() <= kMaxReplyReferences);
  }
};

std::u16string DisplayText(CMailArticleData& store, MAILADDATA& record, CXXFile& log, bool fullText, bool quote) {
  std::unique_ptr<CMailTextDecoder> decoder;
  store.GetArticleInfo(record, decoder, fullText, &log, quote);
  if (decoder == nullptr) return {};
  for (uint32_t i = 0; i < decoder->GetAttachmentCount() && i < 64; ++i) (void)decoder->GetAttachmentName(i);
  return decoder->DisplayBlock().ShownText();
}

void Search(CMailArticleData& store, MAILADDATA& record, CXXFile& log) {
  CXXFile cache(CTArticleData::kTextBlockSize);
  const bool cacheOpen = store.OpenUnicodeCacheForRead(cache);
  CountingSearcher searcher;
  for (const bool htmlAsText : {false, true}) {
    bool missed = false;
    std::unique_ptr<CAMBForSearch> block = store.MakeSearchBlock(record, log, cacheOpen ? &cache : nullptr, missed,
                                                                 htmlAsText);
    (void)CMailArticleData::SearchInBlock(searcher, block.get());
  }
}

void Reply(CMailArticleData& store, MAILADDATA& record) {
  FuzzReplyServices services;
  QuietDialog dialog;
  MAILADDATA* const records[] = {&record};
  for (const uint32_t command :
       {ReplyCommand::kReply, ReplyCommand::kReplyAll, ReplyCommand::kForward, ReplyCommand::kNew}) {
    (void)store.Reply(records, record.id, u"", command, services, dialog);
    (void)store.TakeReports();
  }
}

// The export of the article in each mode: the display text, the body, the
// stored bytes.
void Export(CMailArticleData& store, MAILADDATA& record, CXXFile& log, const std::string& stored) {
  CopyBuffer copier(1 << 16);
  for (uint32_t mode = 0; mode < 3; ++mode) {
    CXXMemFile out;
    out.Open("export.txt");
    BomTextWriter writer(out, kTextUtf8, false);
    const bool whole = store.CopyArticleText(mode, record, log, out, writer, copier);
    if (mode == 0) continue;
    std::string written(out.GetLength(), '\0');
    out.Seek(0, SeekOrigin::Begin);
    written.resize(out.Read(written.data(), static_cast<uint32_t>(written.size())));
    if (mode == 2) fuzz::Check(stored.starts_with(written) && (!whole || written == stored));
    if (mode == 1) fuzz::Check(stored.ends_with(written) || !whole);
  }
}

void ReadEverything(CMailArticleData& store, MAILADDATA& record, CXXFile& log, bool cut) {
  const std::string stored = fuzz::StoredArticle(log, record);
  uint32_t start = 0;
  uint32_t length = 0;
  (void)store.GetBodyRange(record, log, start, length);
  fuzz::Check(uint64_t{start} + length <= stored.size());
  (void)store.ReadArticleHeader(record, log);
  (void)store.GetPlaceholderText(record, log);
  (void)store.GetTitleText(record, &log);
  std::vector<std::string> lines;
  std::u16string message;
  (void)store.GetDisplayText(record, log, lines, message);
  CTArticleInfo info;
  (void)store.GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, record,
                                    CMailArticleData::kRecomputeServerState, info, &log);
  (void)store.GetRecipientDisplayInfo(record, CMailArticleData::kRecomputeServerState, info, &log);
  (void)store.GetSenderDisplayInfo(record, CTArticleData::kTitleRowOptions, 0, 0, info);
  const std::u16string shown = DisplayText(store, record, log, false, false);
  if (cut && CMailArticleData::IsMimeArticle(record)) {
    fuzz::Check(shown.find(CMailArticleData::kArticlePastLogEnd) != std::u16string::npos ||
                shown.find(CMailArticleData::kSquelchedText) != std::u16string::npos);
  }
  (void)DisplayText(store, record, log, true, false);
  (void)DisplayText(store, record, log, false, true);
  std::u16string text;
  (void)store.GetArticleDisplayText(record, log, text);
  Search(store, record, log);
  Reply(store, record);
  Export(store, record, log, stored);
}

int Run(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static PredecessorMailDecoders predecessorDecoders;
  static const bool installed = (SetOldMailDecoderSource(&predecessorDecoders), true);
  (void)installed;
  const uint8_t shape = data[0];
  const uint8_t cutAt = data[1];
  const std::string article(reinterpret_cast<const char*>(data) + 2, size - 2);
  const fs::path folder = fuzz::FreshScratchFolder("stored-mail") / "data";
  std::error_code ignored;
  fs::create_directories(folder / "LOG", ignored);
  if (!SetDataFolder(folder)) return 0;

  fuzz::FuzzArticle fuzzed;
  MAILADDATA& made = fuzzed.record;
  made.kind = kKinds[shape & 3];
  if ((shape & 3) == 3) made.kind = static_cast<uint16_t>((shape >> 4) & MailKind::kNoTitleForms);
  made.flags = (shape & 4) != 0 ? 0 : MailFlag::kContent;
  if ((shape & 16) == 0) {
    const size_t end = article.find("\r\n\r\n");
    made.internalHeaderLength = end != std::string::npos && end + 4 < 65536 ? static_cast<uint16_t>(end + 4) : 0;
  }
  made.date = 1700000000;
  fuzzed.bytes = article;
  fuzz::MakeFuzzRoomOf(kRoom, {Neighbour(1), fuzzed, Neighbour(3)});

  CMailArticleData store;
  (void)store.Load(fuzz::RoomKey(kRoom), StoreText::kIndexFile);
  if (store.GetRecordCount() != 3) return 0;
  if ((shape & 8) != 0) {
    UnicodeCacheProgress progress;
    (void)UnicodeCacheMaintenance(store).RebuildUnicodeCache(true, progress);
    (void)store.TakeReports();
  }
  bool cut = false;
  if ((shape & 32) != 0) {
    // The log ends inside the article, as a disk that lost its tail leaves it.
    const MAILADDATA& record = *store.GetRecord(1);
    const uint64_t at = record.textOffset + uint64_t{record.length} * cutAt / 256;
    fs::resize_file(store.GetTextFilePath(), at, ignored);
    cut = at < record.textOffset + record.length;
  }
  const auto folderBefore = fuzz::FolderSnapshot(folder);
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!store.OpenTextForRead(log)) return 0;
  try {
    ReadEverything(store, *store.GetRecord(1), log, cut);
    // The neighbours read as they were stored (the one after only while
    // the log was left whole).
    for (const size_t i : {size_t{0}, size_t{2}}) {
      if (i == 2 && (shape & 32) != 0) continue;
      MAILADDATA& neighbour = *store.GetRecord(i);
      fuzz::Check(fuzz::StoredArticle(log, neighbour) == Neighbour(static_cast<int>(i) + 1).bytes);
      fuzz::Check(DisplayText(store, neighbour, log, false, false).find(u"neighbour body") != std::u16string::npos);
    }
  } catch (const CFileException&) {
    fuzz::Check(false);
  }
  log.Close();
  fuzz::Check(fuzz::FolderSnapshot(folder) == folderBefore);
  return 0;
}

}  // namespace stored_mail_read_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) { return stored_mail_read_fuzz::Run(data, size); }

// The room fixture of the store's tests.
#include "tests/support/store/RoomFixture.h"

#include <openssl/sha.h>

#include "foundation/files/CFileMode.h"
#include "store/files/StatusLine.h"
#include "store/files/StoreReport.h"

namespace taruvo::test {

// Every value follows from i and n alone, so the same n gives the same articles in each run. Text
// offset and length are not set here.
std::vector<GeneratedArticle> GenerateArticles(size_t n) {
  std::vector<GeneratedArticle> articles;
  for (size_t i = 1; i <= n; ++i) {
    GeneratedArticle a;
    a.record.id = static_cast<uint32_t>(i);
    a.record.date = 0x0F000000u + static_cast<uint32_t>(i);
    a.record.timestamp = 1700000000 + static_cast<int64_t>(i) * 60;
    // Runs against timestamp: with n = 3, timestamp adds 60, 120 and 180 seconds while this adds
    // 120, 60 and 0, so the two orders are the reverse of each other.
    a.record.timestamp2 = 1700000000 + static_cast<int64_t>(n - i) * 60;
    a.record.number = static_cast<uint32_t>(i * 3);
    // Article 1 is unread and deletable; article 15 is unread, checked and has the heart in place
    // of the deletable flag.
    a.record.flags = MailFlag::kContent | (i % 2 ? MailFlag::kUnread : 0) | (i % 3 ? 0 : MailFlag::kCheck) |
                     (i % 5 ? MailFlag::kDeletable : MailFlag::kHeart);
    a.record.key = 0x1000u * static_cast<uint32_t>(i) + 7;
    a.record.kind = i % 7 ? MailKind::kMime : (MailKind::kMime | MailKind::kSent);
    std::string internal = "My-Account: user@example.com\r\nTaruvo-Time: 1700000000\r\n\r\n";
    a.record.internalHeaderLength = static_cast<uint16_t>(internal.size());
    a.bytes = internal + "From: a" + std::to_string(i) + "@example.com\r\nSubject: article " + std::to_string(i) +
              "\r\n\r\n";
    // Body lengths vary without growing steadily: article 1 has 7 lines, article 4 has 5, and
    // article 23 has none.
    for (size_t line = 0; line < (i * 7) % 23; ++line) a.bytes += "body line " + std::to_string(line) + "\r\n";
    if (i % 4 == 0) {
      // A mail that quotes a status line of another article, seal and all.
      MAILADDATA forged;
      // Encoded by the same function as a genuine line, so code that looked for status lines by
      // their form alone would take this for the start of another article.
      forged.id = 999;
      forged.length = 10;
      a.bytes += StatusLineFor(forged) + "after the forged line\r\n";
    }
    articles.push_back(std::move(a));
  }
  return articles;
}

// The encoder writes into the buffer in place, so the line gets its full length first;
// kMailStatusLineLength does not count the CR LF.
std::string StatusLineFor(const MAILADDATA& record) {
  std::string line(kMailStatusLineLength, '\0');
  EncodeMailStatusLine(line.data(), record);
  return line + "\r\n";
}

void RoomFixture::SetUp() {
  std::filesystem::create_directory(m_dir / "LOG");
  ASSERT_TRUE(SetDataFolder(m_dir.Path()));
}

// Works on its own copy of the articles. The returned records, not the generated ones, are those
// to pass to ReadArticleBytes, which needs the offset and length of the stored text.
std::vector<MAILADDATA> WriteRoomFiles(std::vector<GeneratedArticle> articles, const char* key) {
  CMailArticleData store;
  (void)store.Load(key, StoreText::kIndexFile);
  {
    CXXFile log(CTArticleData::kTextBlockSize);
    EXPECT_TRUE(log.Open(store.GetTextFilePath(), CFileMode::modeCreate | CFileMode::modeReadWrite, true));
    for (GeneratedArticle& a : articles) {
      store.AppendArticle(log, a.record, a.bytes);
      // Added after the append, so that the index takes the record as the append left it.
      store.Index().records.push_back(a.record);
    }
    log.Close();
  }
  // The order is the order of the log: position i shows record i.
  for (uint32_t i = 0; i < store.Index().records.size(); ++i) store.Index().order.push_back(i);
  store.SetChanged();
  EXPECT_TRUE(store.SaveAndDropEmptyText());
  return store.Index().records;
}

std::vector<MAILADDATA> RoomFixture::MakeRoom(std::vector<GeneratedArticle> articles, const char* key) {
  return WriteRoomFiles(std::move(articles), key);
}

// Writes the bytes as they are, with no record or index, so a test can lay out a log of any
// content.
void RoomFixture::WriteLog(std::string_view plain) {
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(log.Open(LogPath(), CFileMode::modeCreate | CFileMode::modeReadWrite, true));
  log.Write(plain.data(), static_cast<uint32_t>(plain.size()));
  log.Close();
}

// A log that cannot be opened and an empty one both give an empty string.
std::string RoomFixture::ReadLog() {
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!log.Open(LogPath(), CFileMode::modeRead, true)) return {};
  std::string bytes(log.GetLength(), '\0');
  if (!bytes.empty()) bytes.resize(log.Read(bytes.data(), static_cast<uint32_t>(bytes.size())));
  log.Close();
  return bytes;
}

// The result of the load is dropped; a test that cares about it looks at Reports.
std::unique_ptr<CMailArticleData> RoomFixture::OpenRoom() {
  auto store = std::make_unique<CMailArticleData>();
  (void)store->Load(kKey, StoreText::kIndexFile);
  return store;
}

// Goes straight to the record's offset and does not search the log for status lines, so a forged
// line in a body has no effect here. Empty when the log cannot be opened.
std::string ReadArticleBytes(CMailArticleData& store, const MAILADDATA& record) {
  CXXFile log(CTArticleData::kTextBlockSize);
  if (!store.OpenTextForRead(log)) return {};
  log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
  std::string bytes(record.length, '\0');
  // Cut to what was read, so a log that ends early gives a shorter string and not one padded with
  // zero bytes.
  bytes.resize(log.Read(bytes.data(), record.length));
  return bytes;
}

std::string RoomFixture::ArticleBytes(CMailArticleData& store, const MAILADDATA& record) {
  return ReadArticleBytes(store, record);
}

std::vector<std::u16string> RoomFixture::Reports(CMailArticleData& store) {
  std::vector<std::u16string> texts;
  for (const StoreReport& report : store.TakeReports()) texts.push_back(report.failure.Message());
  return texts;
}

// Covers only the current prompt, so messages from before a ResetPrompt are gone.
std::vector<std::u16string> RoomFixture::Messages() const {
  std::vector<std::u16string> texts;
  for (const auto& asked : m_prompt->History()) texts.push_back(asked.text);
  return texts;
}

std::string Sha256(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  // The length is passed because the digest may hold zero bytes, which would end a C string early.
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

}  // namespace taruvo::test

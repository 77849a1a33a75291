/*
 * Drives a whole sort run for the tests: SetUp points the store at a temporary folder with an
 * empty registry, WriteCorpusQueue fills NEW/ with numbered queue files, ImportAndSort turns them
 * into articles under the fixture's rules, and Contents reads the articles back as digests that
 * two runs can compare. The registry, decoder folder and mail sorter are process-wide settings, so
 * the earlier values are saved and put back. UseFolder may be called again within a test; it
 * starts from an empty registry, and room references taken earlier no longer hold.
 */
#include "tests/sort/SortRooms.h"
#include "store/registry/RoomInfoLoad.h"

#include <openssl/sha.h>

#include <algorithm>

#include "codec/decode/DecoderTempFiles.h"
#include "foundation/files/CXXFile.h"
#include "sort/sorter/RuleMailSorter.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreReport.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"
#include "store/services/StoreClock.h"
#include "transfer/accounts/CAccountData.h"

namespace taruvo::test {

namespace fs = std::filesystem;

std::string Sha256Of(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  // The result is the raw 32-byte digest, not hex. Its length is passed to the string constructor
  // because a digest may hold zero bytes.
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

namespace {

std::vector<fs::path> SortCorpusMailFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(MailCorpusDir())) {
    if (entry.is_regular_file() && entry.path().extension() == ".eml") files.push_back(entry.path());
  }
  // Directory iteration has no fixed order. A mail's place in this list decides its queue numbers
  // and whether it gets a sent or head-only copy, so the order must be the same in every run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string QueueHead(std::string_view type, std::string_view account, size_t n, bool uidl) {
  std::string head = "Type: " + std::string(type) + "\r\nMy-Account: " + std::string(account) + "\r\n";
  if (uidl) head += "POP3-UIDL: U" + std::to_string(n) + "\r\n";
  return head + "Taruvo-Time: " + std::to_string(1700000000 + n) + "\r\n\r\n";
}

// Keeps the blank line that ends the header. For "A: b\n\ntext" the LF search finds position 4 and
// six characters are kept; a mail without a blank line comes back whole.
std::string HeaderPart(const std::string& mail) {
  size_t end = mail.find("\r\n\r\n");
  if (end != std::string::npos) return mail.substr(0, end + 4);
  end = mail.find("\n\n");
  return end != std::string::npos ? mail.substr(0, end + 2) : mail;
}

CMailSortData SortRule(std::u16string destination) {
  CMailSortData rule;
  rule.destination = std::move(destination);
  return rule;
}

}  // namespace

void SortFolderFixture::UseFolder(const fs::path& folder) {
  fs::create_directories(folder / "LOG");
  fs::create_directory(folder / "NEW");
  ASSERT_TRUE(SetDataFolder(folder));
  SetDecoderTempFolder(folder / "$$TEMP$$");
  auto rooms = std::make_unique<CRoomInfoArray>();
  // The new registry is installed before m_rooms lets go of the old one, so the global pointer
  // does not refer to a destroyed registry in between.
  SetRoomRegistry(rooms.get());
  m_rooms = std::move(rooms);
  m_folder = folder;
}

void SortFolderFixture::SetUp() {
  // Both earlier settings must be read before UseFolder replaces them.
  m_previous = SetRoomRegistry(nullptr);
  m_previousTemp = DecoderTempFolder();
  UseFolder(m_dir.Path());
  SetTimeClearNew(0);
  AddTestAccounts(m_accounts);
}

void AddTestAccounts(CAccountArray& accounts) {
  auto me = std::make_unique<CAccountData>();
  me->Address = u"me@example.com";
  me->Aliases = {u"me@alias.example"};
  accounts.Add(std::move(me));
  auto work = std::make_unique<CAccountData>();
  work->Address = u"work@example.com";
  work->DefSortDest = u"Work";
  accounts.Add(std::move(work));
}

void SortFolderFixture::TearDown() {
  SetRoomRegistry(m_previous);
  SetDecoderTempFolder(m_previousTemp);
}

size_t SortFolderFixture::WriteCorpusQueue(size_t mails) {
  const std::vector<fs::path> files = SortCorpusMailFiles();
  size_t written = 0;
  size_t n = 0;
  const auto write = [&](const std::string& bytes, const char* extension) {
    char name[16];
    // The callers pass n + 1 to QueueHead before this runs, and ++n then names the file, so both
    // carry the same number: the first file is 0000000001.ne$ with UIDL U1.
    std::snprintf(name, sizeof name, "%010zu", ++n);
    WriteFileBytes(m_folder / "NEW" / (std::string(name) + extension), bytes);
    ++written;
  };
  for (size_t i = 0; i < files.size() && i < mails; ++i) {
    const std::string mail = ReadFileBytes(files[i]);
    write(QueueHead("Received-Mail;New", "me@example.com", n + 1, true) + mail, ".ne$");
    write(QueueHead("Received-Mail;New", "work@example.com", n + 1, true) + mail, ".ne$");
    // Index 0 counts for both extra copies. Thirty mails give 60 received files, 6 sent copies (0,
    // 5 to 25) and 5 head-only ones (0, 7 to 28), 71 in all.
    if (i % 5 == 0) write(QueueHead("Sent-Mail", "work@example.com", n + 1, false) + mail, ".ne$");
    if (i % 7 == 0) write(QueueHead("Received-Header;New", "me@alias.example", n + 1, true) + HeaderPart(mail), ".tt$");
  }
  return written;
}

void SortFolderFixture::UseCorpusRules() {
  CMailSortData title = SortRule(u"Tests");
  title.targets = CMailSortData::kTargetReceived;
  title.titleOn = 1;
  title.title = u"test";
  m_rules.AddTail(title);
  CMailSortData field = SortRule(u"Multipart");
  field.targets = CMailSortData::kTargetReceived;
  field.fields[0] = {1, u"Content-Type", u"multipart/alternative"};
  m_rules.AddTail(field);
  CMailSortData peer = SortRule(u"Examples");
  peer.targets = CMailSortData::kTargetReceived;
  peer.peerAddressOn = 1;
  peer.peerAddress = u"example.com";
  m_rules.AddTail(peer);
  CMailSortData whole = SortRule(u"Attach");
  whole.targets = CMailSortData::kTargetReceived;
  whole.wholeTextOn = 1;
  whole.wholeText = u"attachment OR 添付";
  m_rules.AddTail(whole);
  CMailSortData sent = SortRule(u"Sent");
  sent.targets = CMailSortData::kTargetSent;
  m_rules.AddTail(sent);
}

int SortFolderFixture::ImportAndSort(int searchThreads, std::vector<std::u16string>* reports) {
  RuleMailSorter sorter(m_rules, &m_accounts, [searchThreads] { return searchThreads; }, nullptr);
  // The sorter lives in this stack frame, so the previous one must be back in place before the
  // function returns.
  MailSorter* previous = SetMailSorter(&sorter);
  CRoomInfo* room = m_rooms->GetTempRoom(true);
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
  // Stays -1 when the receiving room's store cannot be opened or locked.
  int result = -1;
  if (handle && handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    auto* store = dynamic_cast<CMailArticleData*>(handle->Object());
    result = store->ImportPending();
    for (StoreReport& report : store->TakeReports()) {
      if (reports != nullptr) reports->push_back(report.failure.Message());
    }
    handle->Unlock(-1);
  }
  if (handle) (void)handle->Release();
  SetMailSorter(previous);
  return result;
}

MailboxContents SortFolderFixture::Contents() {
  MailboxContents contents;
  for (size_t i = 0; i < m_rooms->size(); ++i) {
    CRoomInfo& room = (*m_rooms)[i];
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(room);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    if (store == nullptr || store->GetRecordCount() == 0) continue;
    CXXFile log(CTArticleData::kTextBlockSize);
    EXPECT_TRUE(store->OpenTextForRead(log));
    // Reached only for rooms with articles, because looking up the key creates it and an empty
    // entry would make two equal runs differ.
    std::vector<std::string>& digests = contents[room.temporary != 0 ? u"(receiving)" : room.name];
    for (size_t r = 0; r < store->GetRecordCount(); ++r) {
      const MAILADDATA& record = *store->GetRecord(r);
      std::string bytes(record.length, '\0');
      log.Seek(static_cast<int64_t>(record.textOffset), SeekOrigin::Begin);
      EXPECT_EQ(log.Read(bytes.data(), record.length), record.length);
      digests.push_back(Sha256Of(bytes));
    }
    // Makes the comparison independent of the order of filing, while an article filed twice still
    // shows as two equal digests.
    std::sort(digests.begin(), digests.end());
    log.Close();
    (void)handle->Release();
  }
  return contents;
}

void SortFolderFixture::ReloadRegistry() {
  auto rooms = std::make_unique<CRoomInfoArray>();
  (void)rooms->Load();
  SetRoomRegistry(rooms.get());
  m_rooms = std::move(rooms);
}

}  // namespace taruvo::test

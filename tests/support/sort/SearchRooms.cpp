/*
 * Builds small mailboxes on disk with the store's own code and gives each test a temporary data
 * folder, decoder folder and room registry. The fixture's setup has to come before a room is made,
 * because the rooms are written under the data folder it sets. A room made through the fixture
 * goes into both the registry and the tree; the free function fills only the registry it is
 * handed.
 */
#include "tests/support/sort/SearchRooms.h"

#include <gtest/gtest.h>

#include "codec/decode/DecoderTempFiles.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreTexts.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CMailArticleData.h"

namespace taruvo::test {

void MakeSearchRoom(CRoomInfoArray& rooms, uint32_t id, const std::vector<SearchArticle>& articles) {
  CRoomInfo* room = rooms.GetRoom(id, true);
  // One character is made from the id, so id 3 gives "room3"; it is a digit only for ids 0 to 9.
  room->name = u"room" + std::u16string(1, static_cast<char16_t>(u'0' + id));
  CMailArticleData store;
  (void)store.Load(room->GetIndexPath(), StoreText::kIndexFile);
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(log.Open(store.GetTextFilePath(), CFileMode::modeCreate | CFileMode::modeReadWrite, true));
  uint32_t number = 0;
  for (const SearchArticle& a : articles) {
    MAILADDATA record;
    record.id = ++number;
    record.date = a.date;
    record.timestamp = record.timestamp2 = 1700000000 + number;
    record.number = number;
    record.flags =
        MailFlag::kContent | MailFlag::kDeletable | (number % 2 ? MailFlag::kUnread : 0) | MailFlag::kNeverNew;
    record.kind = MailKind::kMime;
    const std::string internal = "My-Account: me@example.com\r\n\r\n";
    // Taken from the text itself, here 30 bytes, because the mail's own header starts at that
    // offset in the stored bytes.
    record.internalHeaderLength = static_cast<uint16_t>(internal.size());
    const std::string bytes = internal + "From: a@example.com\r\nSubject: s" + std::to_string(number) +
                              "\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" + a.body + "\r\n";
    store.AppendArticle(log, record, bytes);
    store.Index().records.push_back(record);
    // The order holds zero-based positions in records, while ids and numbers start at 1.
    store.Index().order.push_back(number - 1);
  }
  log.Close();
  store.SetChanged();
  store.RecountMarks();
  ASSERT_TRUE(store.SaveAndDropEmptyText());
}

void SearchFolderFixture::SetUp() {
  std::filesystem::create_directory(m_dir / "LOG");
  ASSERT_TRUE(SetDataFolder(m_dir.Path()));
  m_previousTemp = DecoderTempFolder();
  SetDecoderTempFolder(m_dir / "$$TEMP$$");
  m_previous = SetRoomRegistry(&m_rooms);
}

void SearchFolderFixture::TearDown() {
  // The registry installed by SetUp is a member of this fixture, so the former one must be back
  // before the fixture is destroyed.
  SetRoomRegistry(m_previous);
  if (!m_previousTemp.empty()) SetDecoderTempFolder(m_previousTemp);
}

void SearchFolderFixture::MakeRoom(uint32_t id, const std::vector<SearchArticle>& articles) {
  MakeSearchRoom(m_rooms, id, articles);
  m_tree.ids.push_back(id);
}

}  // namespace taruvo::test

// The sorter's whole-text rules on a predecessor's article, with the decoder
// the program installs: they read what a reader sees (Shift_JIS text), not
// the head lines the decoder hides nor the attachments it finds.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "migrate/PredecessorMailDecoders.h"
#include "sort/rules/CMailSortList.h"
#include "sort/sorter/CMailSorter.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/RoomStoreOpen.h"
#include "tests/support/store/RoomFixture.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {
namespace {

const std::string kSortInternal = "My-Account: ABC12345@lurabet.invalid\r\nTaruvo-Time: 1700000000\r\n\r\n";
// A forwarded Internet mail's head lines (hidden), the text in Shift_JIS
// ("旧版のメール"), and a uuencoded file (an attachment).
const std::string kSortArticle =
    "Greetings       03/14 ABC12345\r\n"
    "From ABC12345\r\nReceived: from relay.example\r\n by hidden.example\r\nSubject: secret plan\r\n\r\n"
    "\x8b\x8c\x94\xc5\x82\xcc\x83\x81\x81\x5b\x83\x8b\r\n"
    "begin 644 photo.jpg\r\n#86)C\r\n`\r\nend\r\n";

CMailSortData WholeTextRule(std::u16string text, std::u16string destination) {
  CMailSortData rule;
  rule.wholeTextOn = 1;
  rule.wholeText = std::move(text);
  rule.destination = std::move(destination);
  return rule;
}

class PredecessorSortTextTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previousSource = SetOldMailDecoderSource(&m_decoders);
    m_previousRegistry = SetRoomRegistry(&m_rooms);
    auto articles = test::GenerateArticles(2);
    for (test::GeneratedArticle& a : articles) {
      a.record.internalHeaderLength = 0;
      a.record.flags |= MailFlag::kContent;
      a.record.kind = 0;
      a.bytes = kSortInternal + kSortArticle;
    }
    MakeRoom(std::move(articles));
  }
  void TearDown() override {
    SetRoomRegistry(m_previousRegistry);
    SetOldMailDecoderSource(m_previousSource);
  }

  // Sorts room 1 with the rules on that many threads; the sort's result.
  int Sort(const CMailSortList& rules, int threads) {
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndexById(m_rooms, 1);
    if (!handle || !handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) return -1;
    CMailSorter sorter(&m_accounts, threads);
    sorter.SetRules(rules);
    const int result = sorter.SortStore(*dynamic_cast<CMailArticleData*>(handle->Object()), nullptr, false, u"Other");
    handle->Unlock(-1);
    (void)handle->Release();
    return result;
  }
  // The articles of the mailbox of that name; -1 when there is none.
  int ArticlesIn(std::u16string_view name) {
    CRoomInfo* room = m_rooms.FindByName(name, false);
    if (room == nullptr) return -1;
    std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
    auto* store = handle ? dynamic_cast<CMailArticleData*>(handle->Object()) : nullptr;
    const int count = store != nullptr ? static_cast<int>(store->GetRecordCount()) : -1;
    if (handle) (void)handle->Release();
    return count;
  }

  // The first rule that matches decides: the hidden head lines and the
  // attachment come before the shown text.
  void SortAndExpectShownText(int threads) {
    CMailSortList rules;
    rules.AddTail(WholeTextRule(u"hidden.example", u"Hidden"));
    rules.AddTail(WholeTextRule(u"secret", u"Hidden"));
    rules.AddTail(WholeTextRule(u"photo", u"Attached"));
    rules.AddTail(WholeTextRule(u"旧版のメール", u"Shown"));
    ASSERT_EQ(Sort(rules, threads), 1);
    EXPECT_EQ(ArticlesIn(u"Shown"), 2);
    EXPECT_EQ(ArticlesIn(u"Hidden"), -1);
    EXPECT_EQ(ArticlesIn(u"Attached"), -1);
    EXPECT_EQ(ArticlesIn(u"Other"), -1);
  }

  PredecessorMailDecoders m_decoders;
  OldMailDecoderSource* m_previousSource = nullptr;
  CRoomInfoArray m_rooms;
  CRoomInfoArray* m_previousRegistry = nullptr;
  CAccountArray m_accounts;
};

TEST_F(PredecessorSortTextTest, WholeTextRulesReadWhatTheReaderSees) { SortAndExpectShownText(1); }

TEST_F(PredecessorSortTextTest, WholeTextRulesReadWhatTheReaderSeesOnWorkers) { SortAndExpectShownText(2); }

}  // namespace
}  // namespace taruvo

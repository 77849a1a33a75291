// The operations over all loaded stores: clearing new marks touches the
// rooms of the mailbox tree, the two walks reach only the stores loaded now and
// pass over one that another handle holds.
#include <gtest/gtest.h>

#include "store/files/StoreTexts.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/AllLoadedStores.h"
#include "store/room/CMailArticleData.h"
#include "store/services/MailboxTree.h"
#include "store/services/MailboxTreeService.h"
#include "store/services/StoreClock.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo {
namespace {

class AllLoadedStoresTest : public test::RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    m_previous = SetRoomRegistry(&m_registry);
    m_first = m_registry.GetRoom(1, true);
    m_second = m_registry.GetRoom(2, true);
  }
  void TearDown() override { SetRoomRegistry(m_previous); }

  CRoomInfoArray m_registry;
  CRoomInfoArray* m_previous = nullptr;
  CRoomInfo* m_first = nullptr;
  CRoomInfo* m_second = nullptr;
};

TEST_F(AllLoadedStoresTest, WithNoStoreLoadedOnlyTheRoomsChange) {
  m_first->counts[static_cast<size_t>(RoomCount::New)] = 5;
  m_second->counts[static_cast<size_t>(RoomCount::New)] = 7;
  (void)TakeRoomsChanged();
  EXPECT_EQ(RecountAllLoadedMarks(), 0u);
  EXPECT_EQ(InvalidateAllDisplayInfo(), 0u);
  ClearNewMarks(1800000000, true);
  EXPECT_EQ(TimeClearNew(), 1800000000);
  EXPECT_EQ(m_first->Count(RoomCount::New), 0u);
  EXPECT_EQ(m_second->Count(RoomCount::New), 0u);
  EXPECT_FALSE(TakeRoomsChanged()) << "the mailbox tree is as it was";
  EXPECT_TRUE(TakeRecountRequest());
  EXPECT_FALSE(TakeRecountRequest());
  EXPECT_TRUE(TakeBrowseRestartRequest());
  ClearNewMarks(1800000000, false);
  EXPECT_FALSE(TakeBrowseRestartRequest());
  (void)TakeRecountRequest();
}

// Only the mailboxes of the tree lose their new counts: the receiving
// mailbox and a room the tree does not list keep theirs.
TEST_F(AllLoadedStoresTest, ClearingNewMarksTakesTheRoomsOfTheMailboxTree) {
  struct Tree final : MailboxTree {
    void ForEachMailbox(const std::function<void(uint32_t)>& visit) const override { visit(2); }
    void AddRoom(uint32_t) override {}
  } tree;
  CRoomInfo* receiving = m_registry.GetTempRoom(true);
  ASSERT_NE(receiving, nullptr);
  for (CRoomInfo* room : {m_first, m_second, receiving}) room->counts[static_cast<size_t>(RoomCount::New)] = 4;
  const MailboxTree* previous = SetMailboxTree(&tree);
  ClearNewMarks(1800000000, false);
  SetMailboxTree(previous);
  EXPECT_EQ(m_first->Count(RoomCount::New), 4u);
  EXPECT_EQ(m_second->Count(RoomCount::New), 0u);
  EXPECT_EQ(receiving->Count(RoomCount::New), 4u);
  (void)TakeRecountRequest();
}

TEST_F(AllLoadedStoresTest, WalksPassOverAStoreHeldByAnotherHandle) {
  std::vector<int64_t> hints;
  CDemmandLoadHandle first;
  CDemmandLoadHandle second;
  ASSERT_NE(first.Open<CMailArticleData>(m_first->GetIndexPath(), StoreText::kIndexFile,
                                         [&](CDemmandLoadHandle&, int64_t hint) { hints.push_back(hint); }),
            nullptr);
  auto* held = second.Open<CMailArticleData>(m_second->GetIndexPath(), StoreText::kIndexFile);
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(second.Lock(CDemmandLoadHandle::LockMode::Shared));  // a search reads it
  held->Index().records.push_back(MAILADDATA{});
  held->Index().records.back().id = 1;
  held->Index().records.back().flags = MailFlag::kDisplayStateValid;
  EXPECT_EQ(RecountAllLoadedMarks(), 1u);
  EXPECT_EQ(InvalidateAllDisplayInfo(), 1u);
  EXPECT_EQ(hints, (std::vector<int64_t>{-3, -3}));
  // The held store kept its display state.
  EXPECT_NE(held->Index().records[0].flags & MailFlag::kDisplayStateValid, 0u);
  second.Unlock(0);
  EXPECT_EQ(InvalidateAllDisplayInfo(), 2u);
  EXPECT_EQ(held->Index().records[0].flags & MailFlag::kDisplayStateValid, 0u);
  held->Index().records.clear();
}

}  // namespace
}  // namespace taruvo

// Tree page nodes: parents and children, detaching, and the pool that
// hands back the node of a room instead of making a new one.
#include "ui/controlcenter/SVTRNode.h"

#include <gtest/gtest.h>

#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"

namespace taruvo {
namespace {

struct NodeRegistryScope {
  CRoomInfoArray rooms;
  CRoomInfoArray* previous;
  NodeRegistryScope() : previous(SetRoomRegistry(&rooms)) {
    rooms.GetRoom(5, true)->name = u"alpha";
    rooms.GetRoom(6, true)->name = u"beta";
  }
  ~NodeRegistryScope() { SetRoomRegistry(previous); }
};

TEST(SVTRNode, InsertsAtAnIndexOrAppendsAndFindsItsPlace) {
  CDummySVTRNode root(u"ROOT", u"root");
  auto* a = new CDummySVTRNode(u"B", u"a");
  auto* b = new CDummySVTRNode(u"B", u"b");
  auto* c = new CDummySVTRNode(u"B", u"c");
  CSVTRNode::SetParent(a, &root, -1);
  CSVTRNode::SetParent(b, &root, 0);
  CSVTRNode::SetParent(c, &root, 7);  // out of range: appended
  ASSERT_EQ(root.ChildCount(), 3);
  EXPECT_EQ(root.ChildAt(0), b);
  EXPECT_EQ(root.ChildAt(1), a);
  EXPECT_EQ(root.ChildAt(2), c);
  EXPECT_EQ(root.ChildAt(3), nullptr);
  EXPECT_EQ(root.ChildAt(-1), nullptr);
  EXPECT_EQ(a->IndexInParent(), 1);
  EXPECT_EQ(root.IndexInParent(), -1);
  // Moving under another parent takes it out of the first.
  CSVTRNode::SetParent(c, a, -1);
  EXPECT_EQ(root.ChildCount(), 2);
  EXPECT_EQ(c->Parent(), a);
  EXPECT_EQ(root.state, 0x18) << "label nodes: no mark icons, bold";
}

TEST(SVTRNode, DeletingANodeDetachesItAndDeletesItsChildren) {
  CDummySVTRNode root(u"ROOT", u"root");
  auto* folder = new CDummySVTRNode(u"B", u"folder");
  CSVTRNode::SetParent(folder, &root, -1);
  CSVTRNode::SetParent(new CDummySVTRNode(u"B", u"inner"), folder, -1);
  delete folder;  // the inner node goes with it (AddressSanitizer would see a leak)
  EXPECT_EQ(root.ChildCount(), 0);
}

TEST(SVTRPool, HandsBackTheNodeOfARoomAndMakesOthers) {
  NodeRegistryScope registry;
  CDummySVTRNode root(u"ROOT", u"root");
  CSVTRPool pool;
  CSVTRNode* alpha = pool.GetRoomNode(5);
  EXPECT_EQ(alpha->GetName(), u"alpha") << "a new room node takes the room's name";
  CSVTRNode::SetParent(alpha, &root, -1);
  CSVTRNode::SetParent(pool.GetRoomNode(6), &root, -1);
  alpha->state = 0x20;
  pool.RecycleChildren(root);
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_EQ(pool.size(), 2u);
  const std::u16string relabel = u"renamed";
  CSVTRNode* again = pool.GetRoomNode(5, &relabel);
  EXPECT_EQ(again, alpha) << "the same node, state and all";
  EXPECT_EQ(again->state, 0x20);
  EXPECT_EQ(again->GetName(), u"renamed");
  EXPECT_EQ(pool.size(), 1u);
  CSVTRNode* other = pool.GetRoomNode(9);
  EXPECT_NE(other, nullptr);
  EXPECT_EQ(pool.size(), 1u) << "a room not in the pool gets a new node";
  delete again;
  delete other;
  // The node of room 6 left in the pool goes with the pool.
}

}  // namespace
}  // namespace taruvo

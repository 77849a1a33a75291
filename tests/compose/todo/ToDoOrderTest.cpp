// Reordering an account's reservations, with an access or the page changing
// the list meanwhile, and a reservation's details.
#include <gtest/gtest.h>

#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/todo/ToDoOrder.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

struct OrderFixture {
  test::ComposeTestEnvironment env;
  CToDoListContainer container;
  ToDoListSaves saves{env.Data()};
  CSendMailToDoItem* Add(uint32_t account, uint32_t stat, std::u16string_view title) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = account;
    item->Stat = stat;
    item->Title = title;
    CSendMailToDoItem* raw = item.get();
    CToDoListHandle handle(container);
    LockToDoList(handle).AddItem(std::move(item));
    return raw;
  }
  std::u16string Order() {
    CToDoListHandle handle(container);
    std::u16string titles;
    for (const auto& item : LockToDoList(handle).Items()) titles += item->GetTitle();
    return titles;
  }
};

TEST(ToDoOrderTest, TheAccountsIdleItemsMoveBehindTheOthersInTheNewOrder) {
  OrderFixture f;
  f.Add(1, 0, u"a");
  f.Add(2, 0, u"x");
  // Kept so that the dialog can open with this item selected; it is the second of the account's
  // rows.
  CSendMailToDoItem* b = f.Add(1, 0, u"b");
  f.Add(1, CToDoItem::kSent, u"s");
  f.Add(1, CToDoItem::kTaken, u"t");
  f.Add(1, 0, u"c");
  ToDoOrder order(f.container, b);
  // Left out are x, of another account, s, already sent, and t, taken by an access.
  EXPECT_EQ(order.Titles(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  EXPECT_EQ(order.Selected(), 1);
  // From a, b, c with b selected this gives b, a, c, and the selection follows the item to row 0.
  // Later, Select(1) picks a, and moving it down gives b, c, a.
  order.MoveUp();
  EXPECT_EQ(order.Selected(), 0);
  EXPECT_FALSE(order.CanMoveUp());
  order.MoveUp();  // nothing at the top
  order.Select(2);
  EXPECT_FALSE(order.CanMoveDown());
  order.MoveDown();
  order.Select(1);
  order.MoveDown();
  EXPECT_EQ(order.Titles(), (std::vector<std::u16string>{u"b", u"c", u"a"}));
  EXPECT_EQ(f.Order(), u"axbstc");  // nothing changes before OK
  ASSERT_TRUE(order.Apply(f.saves));
  // The items not in the dialog keep their sequence x, s, t, and the account's rows follow as b,
  // c, a. They do not return to the places they had in axbstc.
  EXPECT_EQ(f.Order(), u"xstbca");
  CToDoList stored;
  (void)LoadToDoList(stored, f.env.Data());
  std::u16string storedOrder;
  for (const auto& item : stored.Items()) storedOrder += item->GetTitle();
  EXPECT_EQ(storedOrder, u"xstbca");
}

TEST(ToDoOrderTest, OneItemAloneStillMovesToTheEnd) {
  OrderFixture f;
  CSendMailToDoItem* a = f.Add(1, 0, u"a");
  f.Add(2, 0, u"x");
  ToDoOrder order(f.container, a);
  EXPECT_FALSE(order.CanMoveUp());
  EXPECT_FALSE(order.CanMoveDown());
  // With a single row there is nothing to swap, but Apply still puts it behind the other items: ax
  // becomes xa.
  ASSERT_TRUE(order.Apply(f.saves));
  EXPECT_EQ(f.Order(), u"xa");
}

TEST(ToDoOrderTest, AnItemTakenByAnAccessWhileTheDialogIsOpenRefusesTheChange) {
  struct Case {
    const char* name;
    std::function<void(OrderFixture&, CSendMailToDoItem*)> meanwhile;
  };
  const Case cases[] = {
      {"taken by an access", [](OrderFixture&, CSendMailToDoItem* item) { item->Stat |= CToDoItem::kTaken; }},
      {"deleted by the page",
       [](OrderFixture& f, CSendMailToDoItem* item) {
         // The handle lives just for this callback, so the removal is complete and the lock given
         // up before Apply runs.
         CToDoListHandle handle(f.container);
         EXPECT_TRUE(LockToDoList(handle).RemoveItem(item));
       }},
      {"another one added", [](OrderFixture& f, CSendMailToDoItem*) { f.Add(1, 0, u"d"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OrderFixture f;
    CSendMailToDoItem* a = f.Add(1, 0, u"a");
    CSendMailToDoItem* b = f.Add(1, 0, u"b");
    f.Add(2, 0, u"x");
    ToDoOrder order(f.container, a);
    // Makes the wanted order b, a, so that an unchanged list afterwards proves the refusal and not
    // that there was nothing to do.
    order.MoveDown();
    c.meanwhile(f, b);
    // Taken after the interference, so the comparison includes it; with the added item it is abxd.
    // In the row that deletes b, its pointer must not be used from here on.
    const std::u16string before = f.Order();
    const Outcome applied = order.Apply(f.saves);
    ASSERT_FALSE(applied);
    EXPECT_EQ(applied.Error().text, kOrderChangedMessage);
    EXPECT_EQ(f.Order(), before);
  }
}

TEST(ToDoOrderTest, DetailsShowThePathTheReferencesAndTheSendTime) {
  test::TimeZoneScope tz("Asia/Tokyo");
  test::ComposeTestEnvironment env;
  CSendMailToDoItem item;
  item.SetFile(u"25030709050000.STX");
  item.InReplyTo = "<a@b>";
  ToDoDetails never = MakeToDoDetails(item);
  EXPECT_EQ(never.draftPath, (env.Upload() / "25030709050000.STX").u16string());
  EXPECT_EQ(never.referenceLines, u"In-Reply-To: <a@b>\r\n");
  // The default time means never sent and is shown as empty text, not as a date.
  EXPECT_EQ(never.sentTime, u"");
  item.Time = 1'741'305'900;  // 2025-03-07 09:05 in Tokyo
  EXPECT_EQ(MakeToDoDetails(item).sentTime, u"2025/03/07 09:05");
}

}  // namespace
}  // namespace taruvo

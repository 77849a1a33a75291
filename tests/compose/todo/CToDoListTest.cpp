// The to-do list's operations: the purge after an access at its boundary,
// holds, removal, accounts that went away, titles and the file checks.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include "compose/todo/CToDoList.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

// Runs the list's operations on small lists built by hand and checks what is left of the items.
// The helper takes a raw pointer before the item moves into the list; from then on the list owns
// the item, and the pointer stays usable as long as the list keeps it. Tests read state through
// these pointers and tell by address whether an item is still held. The draft test also needs its
// ComposeTestEnvironment alive first, because SetFile puts the draft's full path in that
// environment's upload folder.
CToDoItem* AddListTestItem(CToDoList& list, uint32_t stat, int64_t time, uint32_t pend = 0) {
  auto item = std::make_unique<CSendMailToDoItem>();
  item->Stat = stat;
  item->Time = time;
  item->Pend = pend;
  CToDoItem* raw = item.get();
  list.AddItem(std::move(item));
  return raw;
}

// Compares addresses without reading through item, because the purge may already have destroyed
// it.
bool InList(const CToDoList& list, const CToDoItem* item) {
  return std::any_of(list.Items().begin(), list.Items().end(), [&](const auto& held) { return held.get() == item; });
}

TEST(CToDoListTest, ThePurgeDeletesSentItemsPastTheDurationAtTheSecond) {
  test::TimeZoneScope tz("Asia/Tokyo");
  const int64_t now = 1'750'000'000;
  const int64_t day = 86'400;
  struct Case {
    const char* name;
    uint32_t stat;
    int64_t time;
    PurgeSettings settings;
    bool deleted;
  };
  // A sent item goes when its time is strictly before now minus the duration, unless it is being
  // edited or carries the never-sent time. Empty settings mean deletion on with 14 days: 14 *
  // 86,400 = 1,209,600 s puts the cut-off at 1,748,790,400, where an item stays, while one a
  // second older goes. A duration of -5 moves the cut-off to now + 5 days, so an item stamped now
  // + 4 days goes too.
  const Case cases[] = {
      {"14 days and 1 s", CToDoItem::kSent, now - 14 * day - 1, {}, true},
      {"exactly 14 days", CToDoItem::kSent, now - 14 * day, {}, false},
      {"being edited", CToDoItem::kSent | CToDoItem::kEditing, now - 400 * day, {}, false},
      {"never sent", CToDoItem::kSent, DefaultToDoTime(), {}, false},
      {"not sent", 0, now - 400 * day, {}, false},
      {"deletion off", CToDoItem::kSent, now - 400 * day, {false, 14}, false},
      {"duration 1: kept at one day", CToDoItem::kSent, now - day, {true, 1}, false},
      {"duration 0 purges at once", CToDoItem::kSent, now - 1, {true, 0}, true},
      {"duration 0: sent this second is kept", CToDoItem::kSent, now, {true, 0}, false},
      {"negative duration", CToDoItem::kSent, now + 4 * day, {true, -5}, true},
      {"taken and sent", CToDoItem::kSent | CToDoItem::kTaken, now - 15 * day, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CToDoList list;
    // Time 0 lies before every cut-off used here, so this item is kept for not being sent.
    // Standing first, it also shows that the pass continues past a kept item.
    CToDoItem* first = AddListTestItem(list, CToDoItem::kTaken, 0);
    CToDoItem* item = AddListTestItem(list, c.stat, c.time);
    list.PurgeExecuted(now, c.settings);
    EXPECT_EQ(!InList(list, item), c.deleted);
    // Every item that stays has left the access.
    for (const auto& held : list.Items()) EXPECT_EQ(held->Stat & CToDoItem::kTaken, 0u);
    EXPECT_TRUE(InList(list, first));
  }
}

// Without the never-sent cut-off the pass ends at the first sent item: it
// and the items after it stay as they are.
TEST(CToDoListTest, AFailedCutOffEndsThePurge) {
  CToDoList list;
  CToDoItem* before = AddListTestItem(list, CToDoItem::kTaken, 0);
  CToDoItem* sent = AddListTestItem(list, CToDoItem::kSent | CToDoItem::kTaken, 0);
  CToDoItem* after = AddListTestItem(list, CToDoItem::kTaken, 0);
  PurgeSettings settings;
  // An empty optional means the boundary could not be worked out. Without it a sent item cannot be
  // told from one that carries the never-sent time.
  settings.neverSentBoundary = [] { return std::optional<int64_t>(); };
  list.PurgeExecuted(1'750'000'000, settings);
  ASSERT_EQ(list.Size(), 3u);
  EXPECT_EQ(before->Stat, 0u);
  EXPECT_EQ(sent->Stat, CToDoItem::kSent | CToDoItem::kTaken);
  EXPECT_EQ(after->Stat, CToDoItem::kTaken);
  EXPECT_EQ(list.At(2), after);
}

TEST(CToDoListTest, HoldsAreReleasedOnlyForTheirKind) {
  CToDoList list;
  CToDoItem* one = AddListTestItem(list, 0, 0, 1);
  CToDoItem* two = AddListTestItem(list, 0, 0, 2);
  CToDoItem* three = AddListTestItem(list, 0, 0, 3);
  // The hold must match exactly: 1 becomes 0, while 2 and 3 are neither cleared nor lowered.
  list.ReleaseHold(1);
  EXPECT_EQ(one->Pend, 0u);
  EXPECT_EQ(two->Pend, 2u);
  EXPECT_EQ(three->Pend, 3u);
}

TEST(CToDoListTest, RemovingAnItemNotInTheListChangesNothing) {
  CToDoList list;
  AddListTestItem(list, 0, 0);
  // Lives on the stack and is never handed to the list, so RemoveItem has to look for this very
  // address and must not destroy what it does not own.
  CSendMailToDoItem stranger;
  EXPECT_FALSE(list.RemoveItem(&stranger));
  EXPECT_EQ(list.Size(), 1u);
  EXPECT_TRUE(list.RemoveItem(list.At(0)));
  EXPECT_TRUE(list.Empty());
}

TEST(CToDoListTest, AccountsThatWentAwayBecomeNoAccount) {
  test::ComposeTestEnvironment env;
  CToDoList list;
  for (uint32_t id : {0u, 1u, 7u, 9u}) AddListTestItem(list, 0, 0)->Acnt = id;
  // The result counts the items changed. Id 1 exists and is kept, while 7 turns into 0, the value
  // for no account; the items themselves stay in the list.
  EXPECT_EQ(list.DropMissingAccounts(env.Env().accountExists), 2);
  EXPECT_EQ(list.At(1)->Acnt, 1u);
  EXPECT_EQ(list.At(2)->Acnt, 0u);
}

TEST(CToDoListTest, TitlesNameTheSubjectThenTheEncodingAndAttachments) {
  CSendMailToDoItem item;
  EXPECT_EQ(item.GetTitle(), u"メール送信");
  item.SetTitleFromSubject(u"件名");
  EXPECT_EQ(item.GetTitle(), u"メール送信 件名");
  item.Encd = u"MIME";
  item.Attach = {u"/a/x.pdf", u"/b/y.txt"};
  // The title is rebuilt whole from the subject and the current Encd and Attach, so the earlier
  // title is replaced, not extended.
  item.SetTitleFromSubject(u"件名");
  EXPECT_EQ(item.GetTitle(), u"メール送信 件名 MIME /a/x.pdf /b/y.txt");
  item.InReplyTo = "<a@b>";
  item.References = {"<r1@b>", "<r2@b>"};
  // A second reference goes on a line of its own that starts with a blank, the folded form of a
  // mail header.
  EXPECT_EQ(item.FormatReferenceLines(), u"In-Reply-To: <a@b>\r\nReferences: <r1@b>\r\n <r2@b>\r\n");
}

TEST(CToDoListTest, TheFileChecksFollowTheDraftWhileNoEditorOrAccessHasIt) {
  test::ComposeTestEnvironment env;
  CToDoList list;
  auto make = [&](std::u16string_view name, uint32_t stat) {
    auto item = std::make_unique<CSendMailToDoItem>();
    // Comes before the draft is written, since it fills fullPath.
    item->SetFile(name);
    item->Stat = stat;
    // Far older than the draft written just below, so the first check sees a newer file.
    item->FileTS = 1000;
    item->rereadPending = false;
    test::WriteFileBytes(item->fullPath, "\xEF\xBB\xBFSubject: 最初\r\nTo: a@b\r\n\r\n");
    CSendMailToDoItem* raw = item.get();
    list.AddItem(std::move(item));
    return raw;
  };
  CSendMailToDoItem* idle = make(u"A.STX", 0);
  CSendMailToDoItem* editing = make(u"B.STX", CToDoItem::kEditing);
  CSendMailToDoItem* taken = make(u"C.STX", CToDoItem::kTaken);
  EXPECT_TRUE(list.CheckFilesChanged());
  EXPECT_EQ(idle->Title, u"メール送信 最初");
  EXPECT_EQ(editing->Title, u"メール送信");
  EXPECT_EQ(taken->Title, u"メール送信");
  EXPECT_FALSE(list.CheckFilesChanged());  // no newer draft

  std::filesystem::remove(idle->fullPath);
  std::filesystem::remove(editing->fullPath);
  // A vanished draft is marked, but the check reports no change: the page
  // shows the mark when it is next rebuilt.
  EXPECT_FALSE(list.CheckFilesMissing());
  EXPECT_EQ(idle->Title, kMissingDraftTitle);
  // The draft of the item being edited is gone as well, yet its title stays because the check
  // passes it over.
  EXPECT_EQ(editing->Title, u"メール送信");
  EXPECT_FALSE(list.CheckFilesMissing());
}

}  // namespace
}  // namespace taruvo

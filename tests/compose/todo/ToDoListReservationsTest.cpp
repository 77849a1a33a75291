// The to-do list's side of an access: marking, copies for sending, what
// sending changed saved at once, the end of an access, and a save that
// fails (told once, written again).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListReservations.h"
#include "compose/todo/ToDoListSaves.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/TimeZoneScope.h"
#include "tests/support/Unprivileged.h"

namespace taruvo {
namespace {

// Drives a whole access against a real list and a real data folder: items are added, marked as
// taken, copied out as reservations, updated as sending would do, and released when the access
// ends. The container, the saves and the clock are shared by reference, so they are declared
// before reservations, which is built from them last and destroyed first. Its callbacks hold this,
// so the fixture must stay where it was built. Changing now moves the clock for later calls, told
// collects failures, and LoadedAgain reads from disk what a restart would find.
struct ReservationsFixture {
  test::ComposeTestEnvironment env;
  CToDoListContainer container;
  ToDoListSaves saves{env.Data()};
  int64_t now = 1'750'000'000;
  std::vector<std::u16string> told;
  ToDoListReservations reservations{container, saves, [] { return PurgeSettings{}; }, [this] { return now; },
                                    [this](const Failure& f) { told.push_back(f.Message()); }};

  CSendMailToDoItem* Add(uint32_t account, uint32_t stat, uint32_t pend, std::u16string_view file) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = account;
    item->Stat = stat;
    item->Pend = pend;
    item->SetFile(file);
    CSendMailToDoItem* raw = item.get();
    // The handle gives up the lock on return, so the calls on reservations that follow can take it
    // themselves.
    CToDoListHandle handle(container);
    LockToDoList(handle).AddItem(std::move(item));
    return raw;
  }
  CToDoList LoadedAgain() {
    CToDoList list;
    (void)LoadToDoList(list, env.Data());
    return list;
  }
};

TEST(ToDoListReservationsTest, AnAccessTakesRunnableItemsAndItsSendingIsSavedAtOnce) {
  test::TimeZoneScope tz("Asia/Tokyo");
  ReservationsFixture f;
  // Of the five, this one alone qualifies for account 1: the others are on hold, being edited, or
  // of another account.
  CSendMailToDoItem* runnable = f.Add(1, 0, 0, u"A.STX");
  CSendMailToDoItem* held = f.Add(1, 0, 3, u"B.STX");
  CSendMailToDoItem* editing = f.Add(1, CToDoItem::kEditing, 0, u"C.STX");
  CSendMailToDoItem* otherAccount = f.Add(2, 0, 0, u"D.STX");
  CSendMailToDoItem* later = f.Add(1, 0, 1, u"E.STX");
  f.reservations.MarkTaken({1}, true);
  EXPECT_EQ(runnable->Stat, CToDoItem::kTaken);
  // Combining the four states checks them together: the single bit left is the editing one, so
  // none of them was taken.
  EXPECT_EQ(held->Stat | editing->Stat | otherAccount->Stat | later->Stat, CToDoItem::kEditing);

  std::vector<SendReservation> taken = f.reservations.CollectTaken(1);
  ASSERT_EQ(taken.size(), 1u);
  EXPECT_EQ(taken[0].draftPath, runnable->fullPath);
  // The callback changes the copy; Update then carries the result back to the item it came from
  // and saves the list.
  f.reservations.Update(taken[0], [&](SendReservation& r) {
    r.Stat |= SendReservation::kSent;
    r.Time = f.now;
    r.Encd = u"changed by sending";  // only the state and its time go back
  });
  EXPECT_EQ(runnable->Stat, CToDoItem::kTaken | CToDoItem::kSent);
  EXPECT_EQ(runnable->Encd, u"");
  // Saved at once: a restart now would not send it again.
  CToDoList stored = f.LoadedAgain();
  // The stored state comes back without kTaken, though the item in memory still has it, so a
  // restart finds no item stuck in an access that is over.
  EXPECT_EQ(stored.At(0)->Stat, CToDoItem::kSent);
  EXPECT_EQ(stored.At(0)->Time, f.now);

  f.reservations.FinishAccess();
  // The sent item loses kTaken but stays, as no time has passed since it was sent. A hold of 1
  // lasts until the end of an access, while 3 remains.
  EXPECT_EQ(runnable->Stat, CToDoItem::kSent);
  EXPECT_EQ(later->Pend, 0u);
  EXPECT_EQ(held->Pend, 3u);
  // Fifteen days on, the sent item goes at the end of the next access.
  f.now += 15 * 86'400;
  f.reservations.FinishAccess();
  CToDoListHandle handle(f.container);
  // 15 days are 1,296,000 s, past the default 1,209,600, so one of the five items is gone, both
  // here and on disk.
  EXPECT_EQ(LockToDoList(handle).Size(), 4u);
  EXPECT_EQ(f.LoadedAgain().Size(), 4u);
  EXPECT_TRUE(f.told.empty());
}

TEST(ToDoListReservationsTest, AFailedSaveIsToldOnceAndWrittenAgainLater) {
  ReservationsFixture f;
  f.Add(1, 0, 0, u"A.STX");
  // Root ignores permission bits, so under root the read-only folder would not make the save fail.
  test::RunUnprivileged(f.env.Data(), [&] {
    ::chmod(f.env.Data().c_str(), 0500);
    std::vector<SendReservation> taken;
    f.reservations.MarkTaken({1}, true);
    taken = f.reservations.CollectTaken(1);
    ASSERT_EQ(taken.size(), 1u);
    f.reservations.Update(taken[0], [](SendReservation& r) { r.Stat |= SendReservation::kSent; });
    f.reservations.Update(taken[0], [](SendReservation& r) { r.Time = 5; });
    // Both updates tried to save and failed, yet the second stays quiet because the first failure
    // was already told.
    EXPECT_EQ(f.told.size(), 1u);
    EXPECT_TRUE(f.saves.Unsaved());
    ::chmod(f.env.Data().c_str(), 0700);
    {
      CToDoListHandle handle(f.container);
      // Needs the list under its lock, and writes it as it is now, with what both failed saves
      // left out.
      EXPECT_TRUE(f.saves.SaveIfUnsaved(LockToDoList(handle)));
    }
    EXPECT_FALSE(f.saves.Unsaved());
    EXPECT_EQ(f.LoadedAgain().At(0)->Stat, CToDoItem::kSent);
  });
}

}  // namespace
}  // namespace taruvo

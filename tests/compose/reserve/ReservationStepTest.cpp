// Making a reservation: the run kind asked or not, cancel for new items,
// the list saved; the run kind asked alone; the reason texts in order.
#include <gtest/gtest.h>

#include <deque>

#include "compose/reserve/ReservationStep.h"
#include "compose/send/NewDraft.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListSaves.h"
#include "tests/support/ComposeTestEnvironment.h"

namespace taruvo {
namespace {

// Checks how a reservation gives to-do items their run kind, with a scripted chooser in place of
// the dialog. A test queues answers in the chooser, calls the step through the fixture's services,
// then looks at what was asked, at the items' Pend, and at the list in memory and on disk. Answers
// are consumed in order, so they must be queued before the call that uses them. The last test does
// without the fixture and compares the texts that explain why an item is not run.
class ScriptedKindChooser final : public ReservationKindChooser {
 public:
  std::optional<uint32_t> ChooseKind(uint32_t kind, bool cancelAllowed) override {
    asked.push_back({kind, cancelAllowed});
    // An empty queue answers as a cancel, so a test that queues nothing takes the cancel path. The
    // call is recorded before this, so a cancelled question still shows up in asked.
    if (answers.empty()) return std::nullopt;
    const std::optional<uint32_t> answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<uint32_t>> answers;
  std::vector<std::pair<uint32_t, bool>> asked;
};

// Members are initialised in the order they are declared: env must exist before saves asks it for
// the data directory, and services comes last because it is built from the members above it. The
// callback captures this, so a fixture must stay where it was created.
struct StepFixture {
  test::ComposeTestEnvironment env;
  CToDoListContainer container;
  ToDoListSaves saves{env.Data()};
  ScriptedKindChooser chooser;
  int changed = 0;
  ReservationServices services{container, saves, chooser, true, [this] { ++changed; }, {}};

  // SetFile has to come before the write, because the draft goes to the path the item reports for
  // that file name.
  std::unique_ptr<CToDoItem> NewItem(uint32_t pend, std::u16string_view file) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Pend = pend;
    item->SetFile(file);
    test::WriteFileBytes(item->GetFilePath(), "To: a@b\r\n\r\n");
    return item;
  }
  size_t Listed() {
    CToDoListHandle handle(container);
    return LockToDoList(handle).Size();
  }
  // Loads into a fresh list, so the count comes from what was saved in the data directory and not
  // from the container that Listed() reads.
  size_t Stored() {
    CToDoList list;
    (void)LoadToDoList(list, env.Data());
    return list.Size();
  }
};

TEST(ReservationStepTest, TheDialogStartsOnTheCommonKindAndItsChoiceApplies) {
  struct Case {
    const char* name;
    uint32_t first, second;
    bool ask;
    std::optional<uint32_t> answer;
    uint32_t asked, result;
  };
  // The proposed kind is the one the items share, or 0 when they differ: 1 and 3 propose 0, 2 and
  // 2 propose 2. Asked, the answer wins; not asked, the proposal itself is applied, so 3 and 3
  // stay 3.
  const Case cases[] = {
      {"kinds differ: asked on the next access", 1, 3, true, 2u, 0, 2},
      {"common timer kind", 2, 2, true, 2u, 2, 2},
      {"not asked: differing kinds become 0", 1, 3, false, std::nullopt, 0, 0},
      {"not asked: common kind stays", 3, 3, false, std::nullopt, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepFixture f;
    f.services.reservationMessage = c.ask;
    if (c.answer) f.chooser.answers.push_back(c.answer);
    std::vector<std::unique_ptr<CToDoItem>> items;
    items.push_back(f.NewItem(c.first, u"A.STX"));
    items.push_back(f.NewItem(c.second, u"B.STX"));
    // Taken before the call, which empties the vector. The item itself lives on in the list, so
    // the pointer can still be read afterwards.
    CToDoItem* first = items[0].get();
    ASSERT_TRUE(ReserveNewToDoItems(items, true, f.services));
    EXPECT_TRUE(items.empty());
    ASSERT_EQ(f.chooser.asked.size(), c.ask ? 1u : 0u);
    if (c.ask) {
      EXPECT_EQ(f.chooser.asked[0], std::make_pair(c.asked, true));
    }
    EXPECT_EQ(first->Pend, c.result);
    EXPECT_EQ(f.Listed(), 2u);
    EXPECT_EQ(f.Stored(), 2u);
    // One notification covers the whole call, not one per item.
    EXPECT_EQ(f.changed, 1);
  }
}

// A new mail from the send dialog waits only for its compose window: its
// reservation proposes the next access, and unasked it goes out then.
TEST(ReservationStepTest, ANewDraftIsReservedForTheNextAccess) {
  for (const bool ask : {true, false}) {
    SCOPED_TRACE(ask ? "asked" : "not asked");
    StepFixture f;
    f.services.reservationMessage = ask;
    auto item = std::make_unique<CSendMailToDoItem>();
    item->SetFile(u"2607011200" u"0001.STX");
    CSendMailToDoItem* placed = nullptr;
    // The draft now belongs to the container's list; placed is the way to reach it from here on.
    ASSERT_TRUE(PlaceNewDraft(item, u"To: a@example.jp\r\n\r\nbody\r\n", f.container, f.saves, placed));
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(placed->IsRunnable());  // open in the compose window
    // The queued empty answer cancels the first call. That call still records the proposed kind,
    // which is then fed back as the answer to the second call.
    if (ask) f.chooser.answers.push_back(std::nullopt);
    if (ask) {
      EXPECT_FALSE(ReserveToDoItems({placed}, true, f.services));
      ASSERT_EQ(f.chooser.asked.size(), 1u);
      EXPECT_EQ(f.chooser.asked[0].first, CToDoItem::kNextAccess);
      f.chooser.answers.push_back(f.chooser.asked[0].first);  // OK on the proposed kind
    }
    ASSERT_TRUE(ReserveToDoItems({placed}, true, f.services));
    // IsRunnable() was false while this bit was set. Clearing just this bit shows that the
    // reserved kind does not hold the item back any longer.
    placed->Stat &= ~CToDoItem::kEditing;  // the compose window closes
    EXPECT_EQ(placed->Pend, CToDoItem::kNextAccess);
    EXPECT_TRUE(placed->IsRunnable());
  }
}

// The items go; their drafts stay in UPLOAD/ for the clean-up at the end,
// which keeps them when DeleteStxFile is off.
TEST(ReservationStepTest, CancellingNewItemsDeletesThemAndLeavesTheirDrafts) {
  StepFixture f;
  std::vector<std::unique_ptr<CToDoItem>> items;
  items.push_back(f.NewItem(0, u"A.STX"));
  // Copied while the item still exists, since the cancelled call destroys it.
  const std::filesystem::path draft = items[0]->GetFilePath();
  EXPECT_FALSE(ReserveNewToDoItems(items, true, f.services));
  EXPECT_TRUE(items.empty());
  EXPECT_TRUE(std::filesystem::exists(draft));
  EXPECT_EQ(f.Listed(), 0u);
  EXPECT_EQ(f.changed, 0);
  // A cancel has to leave no trace on disk either: the list file is not even created.
  EXPECT_FALSE(std::filesystem::exists(f.env.Data() / "TODOLIST.DAT0"));
}

TEST(ReservationStepTest, ListedItemsKeepTheirKindWhenCancelledOrTakenByAnAccess) {
  StepFixture f;
  std::vector<std::unique_ptr<CToDoItem>> items;
  items.push_back(f.NewItem(3, u"A.STX"));
  items.push_back(f.NewItem(3, u"B.STX"));
  std::vector<CToDoItem*> listed = {items[0].get(), items[1].get()};
  f.chooser.answers.push_back(3u);
  ASSERT_TRUE(ReserveNewToDoItems(items, false, f.services));
  // The false passed to ReserveNewToDoItems reaches the chooser as its cancelAllowed flag.
  EXPECT_FALSE(f.chooser.asked[0].second);
  // The single queued answer was used up above, so the chooser cancels here and Pend stays 3.
  EXPECT_FALSE(ReserveToDoItems(listed, true, f.services));  // cancelled
  EXPECT_EQ(listed[0]->Pend, 3u);
  // Only the second item is marked as taken. The answer 0 then moves the first from 3 to 0 and
  // leaves the second at 3, and the call still reports success.
  listed[1]->Stat = CToDoItem::kTaken;
  f.chooser.answers.push_back(0u);
  EXPECT_TRUE(ReserveToDoItems(listed, true, f.services));
  EXPECT_EQ(listed[0]->Pend, 0u);
  EXPECT_EQ(listed[1]->Pend, 3u);
  EXPECT_EQ(f.Listed(), 2u);
}

TEST(ReservationStepTest, TheKindAskedAlone) {
  StepFixture f;
  f.services.reservationMessage = false;
  // Starting from -1 tells a 0 that was written from a variable left untouched.
  int32_t kind = -1;
  EXPECT_TRUE(AskReservationKind(kind, true, f.services));
  EXPECT_EQ(kind, 0);
  f.services.reservationMessage = true;
  kind = 2;
  // A cancel returns false and must not overwrite the caller's kind.
  EXPECT_FALSE(AskReservationKind(kind, true, f.services));
  EXPECT_EQ(kind, 2);
  f.chooser.answers.push_back(1u);
  EXPECT_TRUE(AskReservationKind(kind, true, f.services));
  EXPECT_EQ(kind, 1);
}

TEST(ReservationStepTest, TheReasonsComeInTheirOrder) {
  constexpr std::u16string_view kAccount = u"この項目を実行するアカウントがアクセスのダイアログボックスで選ばれていません。アカウント欄でチェックをつけてください。";
  constexpr std::u16string_view kSent = u"送信済みのメールです。再送信する場合は、予約項目を右クリックして、出てきたメニューから「再送信する」を選んでください。";
  constexpr std::u16string_view kHeld = u"保留になっています。予約項目を右クリックして、出てきたメニューから「保留しない」を選んでください。";
  constexpr std::u16string_view kNone = u"予約実行しない要因はみつかりませんでした。";
  CSendMailToDoItem sent;
  // The item is also being edited and has a Pend of 3, yet the expected text gives just the
  // account and the sent reason.
  sent.Stat = CToDoItem::kSent | CToDoItem::kEditing;
  sent.Pend = 3;
  CSendMailToDoItem held;
  held.Pend = 1;
  CSendMailToDoItem ready;
  CSendMailToDoItem refused;
  refused.Stat = CToDoItem::kGivenUp;
  refused.record.refused = {"nobody@example.net"};
  refused.record.attempts = 1;
  CSendMailToDoItem failedFiveTimes;
  failedFiveTimes.Stat = CToDoItem::kGivenUp;
  failedFiveTimes.record.attempts = SendReservation::kMaxSendAttempts;
  CSendMailToDoItem givenUpBeforeARestart;
  // Neither refused recipients nor attempts are recorded here, so the text has to name both
  // possible causes.
  givenUpBeforeARestart.Stat = CToDoItem::kGivenUp;
  constexpr std::u16string_view kWhatToDo =
      u"送信のときに表示されたエラーを確かめて、宛先（「テキスト修正」で直せます）やサーバーの設定を直してから、"
      u"予約項目を右クリックして、出てきたメニューから「再送信する」を選んでください。\r\n\r\n";
  struct Case {
    const char* name;
    // After the item come three flags: the reservation box is ticked, the account is chosen, the
    // mail is unread. The unread flag has no effect when there is an item.
    NoDoReasonFacts facts;
    std::u16string expected;
  };
  const Case cases[] = {
      {"sent, account not chosen", {&sent, true, false, false},
       std::u16string(kAccount) + u"\r\n\r\n" + std::u16string(kSent) + u"\r\n\r\n"},
      {"held", {&held, true, true, false}, std::u16string(kHeld) + u"\r\n\r\n"},
      {"nothing applies", {&ready, true, true, false}, std::u16string(kNone) + u"\r\n\r\n"},
      {"unread applies only without an item", {&ready, true, true, true}, std::u16string(kNone) + u"\r\n\r\n"},
      {"given up, every recipient refused", {&refused, true, true, false},
       u"すべての宛先が送信先のサーバーに拒否されたため、送信を中止したメールです。" + std::u16string(kWhatToDo)},
      {"given up after five accesses", {&failedFiveTimes, true, true, false},
       u"5回のアクセスで送信を完了できなかったため、送信を中止したメールです。" + std::u16string(kWhatToDo)},
      {"given up in an earlier run", {&givenUpBeforeARestart, true, true, false},
       u"すべての宛先が送信先のサーバーに拒否されたか、5回のアクセスで送信を完了できなかったため、送信を中止したメールです。" +
           std::u16string(kWhatToDo)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(NoDoReasonText(c.facts), c.expected);
  }
  // With no item and all three flags unfavourable, several reasons are joined; rfind at position 0
  // tests that the text starts with the unticked box.
  const std::u16string all = NoDoReasonText({nullptr, false, false, true});
  EXPECT_EQ(all.rfind(u"アクセスのダイアログボックスの「予約」のチェックが外れています。", 0), 0u);
  EXPECT_LT(all.find(kAccount), all.find(u"読み取りが完了していない"));
}

}  // namespace
}  // namespace taruvo

// The Access and timer-access dialogs offscreen: the Access dialog's start
// from the defaults and the active accounts, its refusals, two accounts of
// one address chosen apart, the preview it publishes, Return starting the
// access from the account list; the timer dialog editing a copy (an invalid
// schedule never goes live, "セットしない" switches it off) and focusing
// the edit a check refers to; the help button of both.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "tests/support/ScriptedPrompt.h"
#include "tests/support/ui/QtKeys.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/CTimerData.h"
#include "transfer/ui/CAccessDialog.h"
#include "transfer/ui/CAccessTimerDialog.h"

namespace taruvo {
namespace {

// Drives the two dialogs through their widgets, which are looked up by numeric object names, and
// then reads what came out. The access dialog reports through hooks that the fixture records as
// previews and starts, while the timer dialog writes into the CTimerData it was given. Refusals
// are read from the scripted prompt's history, which grows over a whole test. A dialog that closes
// itself is deleted only when deferred deletes are delivered, so cases flush these before judging
// whether it is gone. The last case checks schedules directly, without a dialog.
void AddAccessTestAccounts(CAccountArray& accounts, std::initializer_list<std::pair<const char16_t*, int>> lines) {
  for (const auto& [address, active] : lines) {
    auto account = std::make_unique<CAccountData>(CAccountData::NewAccount());
    account->Address = address;
    account->Active = active;
    accounts.Add(std::move(account));
  }
}

// Holds the accounts and the records that the hooks write to. The hooks capture the fixture
// itself, so every dialog from Make has to be gone before these members are.
struct AccessDialogFixture : testing::Test {
  CAccountArray accounts;
  test::ScriptedPrompt prompt;
  std::vector<AccessChoice> started;
  std::vector<std::optional<AccessChoice>> previews;
  // The hook reads this at the moment it is called, so a case can switch it after the dialog was
  // made.
  bool running = false;
  // "ダイヤルアップ設定"; none leaves the button greyed.
  std::function<void()> dialUpSettings;

  // The first two accounts share an address and differ in their active flag, so code that picked
  // accounts by address instead of id would choose the wrong ones.
  AccessDialogFixture() {
    AddAccessTestAccounts(accounts, {{u"a@example.com", 1}, {u"a@example.com", 0}, {u"b@example.com", 1}});
  }
  // A dialog deletes itself later (after a start) and publishes its empty
  // preview as it goes: none may outlive the fixture its hooks point into.
  ~AccessDialogFixture() override {
    // Pending deletes are delivered first, then whatever is left is deleted by hand. A QPointer
    // turns null once its dialog is gone, so nothing is deleted twice. This runs in the
    // destructor's body, where the preview record is still alive to take the last entries.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QPointer<CAccessDialog>& dialog : made) delete dialog.data();
  }
  std::vector<QPointer<CAccessDialog>> made;
  CAccessDialog* Make(const AccessDefaults& defaults = {}) {
    CAccessDialog::Hooks hooks;
    hooks.publishPreview = [this](const AccessChoice* c) {
      // The choice is copied, so each record keeps the values of its moment. A null pointer means
      // that the preview was withdrawn and is stored as an empty optional.
      previews.push_back(c ? std::optional<AccessChoice>(*c) : std::nullopt);
    };
    hooks.accessRunning = [this] { return running; };
    hooks.start = [this](const AccessChoice& c) { started.push_back(c); };
    // The function is copied here, so a case must set dialUpSettings before it calls Make; a later
    // change does not reach the dialog.
    hooks.dialUpSettings = dialUpSettings;
    auto* dialog = new CAccessDialog(InitialAccessChoice(defaults, accounts), accounts, false, std::move(hooks));
    made.emplace_back(dialog);
    return dialog;
  }
  uint32_t Id(size_t i) const { return accounts.Accounts[i]->ID; }
};

TEST_F(AccessDialogFixture, StartsFromTheDefaultsAndTheActiveAccountsAndReturnStartsIt) {
  QPointer<CAccessDialog> dialog = Make();
  dialog->show();
  ASSERT_EQ(previews.size(), 1u) << "opening publishes the preview";
  // Account 1 is left out because it is inactive, although account 0 has the same address.
  EXPECT_EQ(previews[0]->accounts, (std::vector<uint32_t>{Id(0), Id(2)}));
  EXPECT_FALSE(dialog->findChild<QCheckBox*>("1260")->isVisible()) << "no dial-up: no hang-up box";
  auto* list = dialog->findChild<QListWidget*>("1042");
  EXPECT_EQ(dialog->focusWidget(), list) << "the dialog opens in its account list";
  // The key goes to the list itself, not to the dialog, because the list has the focus and must
  // not swallow Return.
  test::PressKey(list, Qt::Key_Return);
  ASSERT_EQ(started.size(), 1u) << "Return in the account list starts the access";
  EXPECT_TRUE(started[0].receive && started[0].reservations);
  EXPECT_EQ(started[0].accounts, (std::vector<uint32_t>{Id(0), Id(2)}));
  // No event loop runs here, so the dialog's request to be deleted later has to be delivered by
  // hand before the pointer can turn null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(dialog.isNull()) << "the dialog is gone after the start";
  ASSERT_FALSE(previews.back().has_value()) << "and its preview with it";
}

TEST_F(AccessDialogFixture, TheDialUpButtonOpensTheSettingsAndTheDialogFollowsThem) {
  // Made while dialUpSettings is still empty, this first dialog shows the greyed state; the
  // second, made below, gets the function.
  QPointer<CAccessDialog> greyed = Make();
  EXPECT_FALSE(greyed->findChild<QPushButton*>("1044")->isEnabled());
  // The lambda holds this variable by reference because it has to be set before the dialog it
  // refreshes exists. The pointer is filled in by Make, ahead of the click that uses it.
  CAccessDialog* dialog = nullptr;
  int opened = 0;
  dialUpSettings = [&dialog, &opened] {
    ++opened;
    // As the autopilot sheet's OK does after dialling was turned on.
    dialog->Refresh(true);
  };
  dialog = Make();
  dialog->show();
  auto* hangUp = dialog->findChild<QCheckBox*>("1260");
  // isHidden looks at the box's own state, so it can tell a box that was hidden on purpose from
  // one whose window is not shown.
  EXPECT_TRUE(hangUp->isHidden());
  auto* button = dialog->findChild<QPushButton*>("1044");
  ASSERT_TRUE(button->isEnabled());
  button->click();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(hangUp->isHidden());
  EXPECT_TRUE(hangUp->isEnabled());
}

TEST_F(AccessDialogFixture, TwoAccountsOfOneAddressAreChosenApartAndTicksPublish) {
  QPointer<CAccessDialog> dialog = Make();
  auto* list = dialog->findChild<QListWidget*>("1042");
  // List rows follow the order of the accounts, so rows 0 and 1 are the two with the same address.
  // Swapping their ticks must turn the ids from {0, 2} into {1, 2}.
  list->item(0)->setCheckState(Qt::Unchecked);
  list->item(1)->setCheckState(Qt::Checked);
  EXPECT_EQ(previews.back()->accounts, (std::vector<uint32_t>{Id(1), Id(2)})) << "a tick publishes at once";
  const size_t published = previews.size();
  dialog->findChild<QCheckBox*>("1040")->click();
  EXPECT_EQ(previews.size(), published) << "the receive box does not publish";
  // The second click ticks the receive box again, so the start below runs with the checks as they
  // first stood.
  dialog->findChild<QCheckBox*>("1040")->click();
  dialog->findChild<QPushButton*>("1")->click();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].accounts, (std::vector<uint32_t>{Id(1), Id(2)}));
}

TEST_F(AccessDialogFixture, RefusalsKeepTheDialogOpen) {
  const struct {
    const char* name;
    std::function<void(CAccessDialog&)> set;
    std::u16string message;
  } kCases[] = {
      {"neither receiving nor reservations",
       [](CAccessDialog& d) {
         d.findChild<QCheckBox*>("1040")->setChecked(false);
         d.findChild<QCheckBox*>("1041")->setChecked(false);
       },
       kAccessNeedsWorkMessage},
      {"no account ticked",
       [](CAccessDialog& d) {
         auto* list = d.findChild<QListWidget*>("1042");
         for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
       },
       kAccessNeedsAccountMessage},
      {"an access runs", [this](CAccessDialog&) { running = true; }, u"通信中はこの操作はできません。"},
  };
  for (const auto& c : kCases) {
    // The last case sets this flag, so each turn starts by clearing it.
    running = false;
    QPointer<CAccessDialog> dialog = Make();
    dialog->show();
    // The case changes an open dialog, so the refusal has to come from what holds at the click and
    // not from what held when the dialog was made.
    c.set(*dialog);
    dialog->findChild<QPushButton*>("1")->click();
    // Without this flush a dialog that had closed itself would still exist, and the null check
    // would pass for the wrong reason.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(dialog.isNull()) << c.name;
    EXPECT_TRUE(dialog->isVisible()) << c.name;
    EXPECT_TRUE(started.empty()) << c.name;
    ASSERT_FALSE(prompt.History().empty());
    // The history is never cleared between cases, so only its last entry belongs to this one.
    EXPECT_EQ(prompt.History().back().text, c.message) << c.name;
    // Deleting it now keeps the cases apart. The fixture's QPointer turns null with it, so the
    // destructor finds nothing left to delete.
    delete dialog.data();
  }
}

TEST_F(AccessDialogFixture, MakeDefaultSetsTheFourChecksAndTheActiveFlagsById) {
  AccessChoice choice;
  choice.receive = false;
  choice.clearNew = false;
  // The new set replaces the old one: accounts 0 and 2 start active and must both end up off,
  // while account 1 is switched on by its id.
  choice.accounts = {Id(1)};
  AccessDefaults defaults;
  MakeAccessChoiceDefault(choice, defaults, accounts);
  EXPECT_EQ(defaults.mail, 0);
  EXPECT_EQ(defaults.toDo, 1);
  EXPECT_EQ(defaults.clearNew, 0);
  EXPECT_EQ(accounts.Accounts[0]->Active, 0) << "the other account of the same address stays off";
  EXPECT_EQ(accounts.Accounts[1]->Active, 1);
  EXPECT_EQ(accounts.Accounts[2]->Active, 0);
}

// Tests make their timer dialogs as locals, so these are destroyed before the schedule and the
// accounts they were given.
struct TimerDialogFixture : testing::Test {
  CAccountArray accounts;
  test::ScriptedPrompt prompt;
  CTimerData schedule;
  TimerDialogFixture() { AddAccessTestAccounts(accounts, {{u"a@example.com", 1}, {u"b@example.com", 1}}); }
};

// "セットする" stores the entries into the schedule before it checks them: a
// refusal leaves them there, switched on, and the dialog open; "セットしない"
// would then switch them off. Only an empty time list and a bad interval
// move the focus to their edit.
TEST_F(TimerDialogFixture, SetStoresTheEntriesBeforeTheCheckAndTheCheckFocusesItsEdit) {
  schedule.TimerAccess = 1;
  // Starting from the interval type makes the stored change to type 1 visible; the copy taken
  // below confirms that the type really was another one.
  schedule.Type = 2;
  schedule.TimeInterval = u"30";
  schedule.Expand();
  const CTimerData before = schedule;
  CAccessTimerDialog dialog(schedule, accounts);
  dialog.show();
  dialog.findChild<QRadioButton*>("1247")->setChecked(true);
  // The digits of the first time are full width and must be folded to 7:00. The second is well
  // formed but past the end of the day, so only it appears in the refusal.
  dialog.findChild<QLineEdit*>("1240")->setText(QStringLiteral("７:００ 25:00"));
  dialog.findChild<QPushButton*>("1")->click();
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, u"時刻は「時:分」の形式で正しく指定してください。\r\n\r\n25:00");
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(before.Type, 1);
  EXPECT_EQ(schedule.Type, 1) << "the entries are stored before the check";
  EXPECT_EQ(schedule.TimerAccess, 1);
  EXPECT_EQ(schedule.TimeList, u"7:00 25:00");
  // 7:00 is 7 * 60 = 420 minutes after midnight. 25:00 adds no entry, though it stays in the
  // stored text.
  EXPECT_EQ(schedule.DueMinutes(), (std::vector<uint16_t>{420})) << "expanded from what was stored";
  EXPECT_NE(dialog.focusWidget(), dialog.findChild<QLineEdit*>("1240")) << "a format refusal leaves the focus";
  // A lone blank counts as an empty list, which has its own message and, unlike a bad time, moves
  // the focus.
  dialog.findChild<QLineEdit*>("1240")->setText(QStringLiteral(" "));
  dialog.findChild<QPushButton*>("1")->click();
  ASSERT_EQ(prompt.History().size(), 2u);
  EXPECT_EQ(prompt.History()[1].text, u"時刻を指定してください。");
  EXPECT_EQ(dialog.focusWidget(), dialog.findChild<QLineEdit*>("1240")) << "an empty list focuses its edit";
  dialog.findChild<QLineEdit*>("1240")->setText(QStringLiteral("７:００\t12:30 18:00 "));
  dialog.findChild<QPushButton*>("1")->click();
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(schedule.TimerAccess, 1);
  EXPECT_EQ(schedule.Type, 1);
  EXPECT_EQ(schedule.TimeList, u"7:00\t12:30 18:00") << "full width folded, ends trimmed";
  // 12:30 is 12 * 60 + 30 = 750 and 18:00 is 1080. Both the tab and the blank separate entries.
  EXPECT_EQ(schedule.DueMinutes(), (std::vector<uint16_t>{420, 750, 1080}));
}

TEST_F(TimerDialogFixture, SetNotSwitchesTheScheduleOffWithTheEntries) {
  schedule.TimerAccess = 1;
  CAccessTimerDialog dialog(schedule, accounts);
  dialog.show();
  dialog.findChild<QRadioButton*>("1251")->setChecked(true);
  dialog.findChild<QListWidget*>("1042")->item(1)->setCheckState(Qt::Checked);
  // This button closes without checking but still stores the entries, so the account choice
  // survives for the next time while the timer itself goes off.
  dialog.findChild<QPushButton*>("2")->click();
  EXPECT_TRUE(prompt.History().empty()) << "no check on the way out";
  EXPECT_EQ(schedule.TimerAccess, 0);
  EXPECT_EQ(schedule.AccountFlag, 1);
  // The schedule remembers accounts by address, whereas an AccessChoice holds their ids.
  EXPECT_EQ(schedule.Account, (std::vector<std::u16string>{u"b@example.com"}));
}

// Both dialogs offer "ヘルプ" as every dialog does: greyed while nothing
// listens to their help, and pressed through to whatever does.
TEST_F(TimerDialogFixture, BothDialogsOfferTheirHelpUnderTheOneHelpPolicy) {
  CAccessDialog access(InitialAccessChoice({}, accounts), accounts, false, {});
  CAccessTimerDialog timer(schedule, accounts);
  const struct {
    const char* name;
    QDialog* dialog;
    // Each case wraps its own connect call because helpRequested is a separate signal in each
    // dialog class.
    std::function<void(const std::function<void()>&)> listen;
  } cases[] = {
      {"access", &access, [&](const std::function<void()>& f) {
         QObject::connect(&access, &CAccessDialog::helpRequested, f);
       }},
      {"timer", &timer, [&](const std::function<void()>& f) {
         QObject::connect(&timer, &CAccessTimerDialog::helpRequested, f);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* help = c.dialog->findChild<QPushButton*>(QStringLiteral("57670"));
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(), QStringLiteral("ヘルプ"));
    c.dialog->show();
    EXPECT_FALSE(help->isEnabled()) << "nothing listens: greyed";
    // The dialog is hidden while the listener is connected, so the button's state is read again
    // only after a fresh show.
    c.dialog->hide();
    int asked = 0;
    c.listen([&asked] { ++asked; });
    c.dialog->show();
    ASSERT_TRUE(help->isEnabled());
    help->click();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(c.dialog->isVisible()) << "help leaves the dialog open";
    c.dialog->hide();
  }
}

// Each case breaks one thing in a default schedule and expects its message, along with the field
// to focus or none. A list names just the entry at fault, so "7:00 25:00" reports 25:00. The
// interval cases lie just outside the range of 1 to 1440 minutes, the upper end being one day.
// They leave Type alone, which shows that the default schedule is one that checks the interval and
// the end time.
TEST(TimerScheduleCheck, FirstProblemWins) {
  const struct {
    const char* name;
    std::function<void(CTimerData&)> set;
    std::u16string message;
    TimerField field;
  } kCases[] = {
      {"nothing to do", [](CTimerData& s) { s.Mail = s.ToDo = 0; },
       u"アクセスするためには、「新着メール受信」と「予約実行」の少なくともどちらか一方を指定してください。", TimerField::none},
      {"listed but none", [](CTimerData& s) { s.AccountFlag = 1; }, u"アカウントは最低ひとつを選択してください。",
       TimerField::none},
      {"once at a bad time", [](CTimerData& s) { s.Type = 0, s.Time = u"7-00"; },
       u"時刻は「時:分」の形式で正しく指定してください。\r\n\r\n7-00", TimerField::none},
      {"empty time list", [](CTimerData& s) { s.Type = 1, s.TimeList = u" \t"; }, u"時刻を指定してください。",
       TimerField::timeList},
      {"a bad time in the list", [](CTimerData& s) { s.Type = 1, s.TimeList = u"7:00 25:00"; },
       u"時刻は「時:分」の形式で正しく指定してください。\r\n\r\n25:00", TimerField::none},
      {"interval 0", [](CTimerData& s) { s.TimeInterval = u"0"; }, u"間隔は1～1440の間で指定してください。",
       TimerField::interval},
      {"interval 1441", [](CTimerData& s) { s.TimeInterval = u"1441"; }, u"間隔は1～1440の間で指定してください。",
       TimerField::interval},
      {"bad end time", [](CTimerData& s) { s.TimeTo = u"7:"; },
       u"時刻は「時:分」の形式で正しく指定してください。\r\n\r\n7:", TimerField::none},
      {"no method", [](CTimerData& s) { s.Type = -1; }, u"時刻指定の方法を選択してください。", TimerField::none},
  };
  for (const auto& c : kCases) {
    CTimerData schedule;
    c.set(schedule);
    const auto problem = CheckTimerSchedule(schedule);
    ASSERT_TRUE(problem.has_value()) << c.name;
    EXPECT_EQ(problem->message, c.message) << c.name;
    EXPECT_EQ(problem->field, c.field) << c.name;
  }
  // Since an untouched schedule passes, each refusal above must come from the one change its case
  // made.
  CTimerData fine;
  EXPECT_FALSE(CheckTimerSchedule(fine).has_value()) << "the defaults pass";
}

}  // namespace
}  // namespace taruvo

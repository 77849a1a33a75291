// The timer-access dialog's choice and the schedule's checks.
#include "transfer/access/TimerChoice.h"

#include "foundation/text/MailText.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextTrim.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/CTimerData.h"

namespace taruvo {

namespace {

// The format refusal names the text and leaves the focus where it was.
std::optional<TimerProblem> CheckTimeOfDay(std::u16string_view text) {
  if (ParseTimeOfDay(text) != kInvalidTimeOfDay) return std::nullopt;
  return TimerProblem{u"時刻は「時:分」の形式で正しく指定してください。\r\n\r\n" + std::u16string(text), TimerField::none};
}

}  // namespace

// Any nonzero flag of the schedule counts as ticked, and the time texts are copied as stored.
TimerChoice TimerChoiceFrom(const CTimerData& schedule, const CAccountArray& accounts) {
  TimerChoice choice;
  choice.mail = schedule.Mail != 0;
  choice.toDo = schedule.ToDo != 0;
  choice.clearNew = schedule.ClearNew != 0;
  choice.listedAccounts = schedule.AccountFlag != 0;
  // The outer loop runs over the account list, so the result follows the list's order and holds an
  // account at most once. With accounts A, B and the entries "alias of B", "A", the choice gets
  // A's address, then B's. An entry that finds no account ticks nothing.
  for (const auto& account : accounts.Accounts) {
    for (const std::u16string& entry : schedule.Account) {
      // Pointers are compared, not texts: an entry ticks only the one account FindByAddress
      // returns, even when two accounts share the address.
      if (accounts.FindByAddress(entry, true) == account.get()) {
        choice.accounts.push_back(account->Address);
        break;
      }
    }
  }
  choice.type = schedule.Type;
  choice.time = schedule.Time;
  choice.timeList = schedule.TimeList;
  choice.timeFrom = schedule.TimeFrom;
  choice.timeTo = schedule.TimeTo;
  choice.interval = schedule.TimeInterval;
  return choice;
}

std::u16string FoldTimeText(std::u16string_view text) { return TrimText(FullWidthToHalfWidth(text)); }

// Stores without judging; CheckTimerSchedule looks at the stored schedule, so its messages quote
// the folded texts.
void StoreTimerChoice(const TimerChoice& choice, bool active, CTimerData& schedule) {
  schedule.TimerAccess = active ? 1 : 0;
  schedule.Mail = choice.mail ? 1 : 0;
  schedule.ToDo = choice.toDo ? 1 : 0;
  schedule.ClearNew = choice.clearNew ? 1 : 0;
  schedule.AccountFlag = choice.listedAccounts ? 1 : 0;
  // With the accounts not listed, the schedule's earlier list stays as it was, and the next
  // TimerChoiceFrom ticks it again.
  if (choice.listedAccounts) schedule.Account = choice.accounts;
  // Anything outside 0 to 2 becomes -1, which CheckTimerSchedule refuses in its default case.
  schedule.Type = choice.type >= 0 && choice.type <= 2 ? choice.type : -1;
  schedule.Time = FoldTimeText(choice.time);
  schedule.TimeList = FoldTimeText(choice.timeList);
  schedule.TimeFrom = FoldTimeText(choice.timeFrom);
  schedule.TimeTo = FoldTimeText(choice.timeTo);
  schedule.TimeInterval = FoldTimeText(choice.interval);
  // Must stay last, after all the fields it may draw on have their new values.
  schedule.Expand();
}

// Stops at the first problem. Only the texts of the chosen Type are looked at, so a malformed
// TimeFrom does not hold up a schedule of type 0.
std::optional<TimerProblem> CheckTimerSchedule(const CTimerData& schedule) {
  if (schedule.Mail == 0 && schedule.ToDo == 0) {
    return TimerProblem{u"アクセスするためには、「新着メール受信」と「予約実行」の少なくともどちらか一方を指定してください。",
                        TimerField::none};
  }
  if (schedule.AccountFlag != 0 && schedule.Account.empty()) {
    return TimerProblem{u"アカウントは最低ひとつを選択してください。", TimerField::none};
  }
  switch (schedule.Type) {
    case 0:
      return CheckTimeOfDay(schedule.Time);
    case 1: {
      const auto entries = SplitTimeList(schedule.TimeList);
      if (entries.empty()) return TimerProblem{u"時刻を指定してください。", TimerField::timeList};
      // The first malformed entry ends the check, and the message quotes that entry rather than
      // the whole list.
      for (std::u16string_view entry : entries) {
        if (auto problem = CheckTimeOfDay(entry)) return problem;
      }
      return std::nullopt;
    }
    case 2: {
      // Either end of the span may be left empty; only a text that is present has to be a time.
      if (!schedule.TimeFrom.empty()) {
        if (auto problem = CheckTimeOfDay(schedule.TimeFrom)) return problem;
      }
      if (!schedule.TimeTo.empty()) {
        if (auto problem = CheckTimeOfDay(schedule.TimeTo)) return problem;
      }
      // A text without a leading number reads as 0 and so falls to the lower bound; 1 and 1440
      // themselves pass.
      const int interval = WideToIntLenient(schedule.TimeInterval);
      if (interval < 1 || interval > 1440) return TimerProblem{u"間隔は1～1440の間で指定してください。", TimerField::interval};
      return std::nullopt;
    }
    default:
      return TimerProblem{u"時刻指定の方法を選択してください。", TimerField::none};
  }
}

}  // namespace taruvo

// What the Access dialog chooses (receive, reservations, clear the new
// marks, hang up, and the accounts by id), its start from the defaults, its
// checks before an access starts, and "既定値にする".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace taruvo {

class CAccountArray;

inline constexpr char16_t kAccessNeedsWorkMessage[] =
    u"アクセスする場合は、新着メール受信か予約実行の少なくともどちらか一方にチェックをしてください。";
inline constexpr char16_t kAccessNeedsAccountMessage[] = u"少なくともひとつのアカウントにチェックをつけてください。";

struct AccessDefaults {
  int32_t mail = 1;      // CDIMail
  int32_t toDo = 1;      // CDIToDo
  int32_t clearNew = 1;  // CDIClearNew
  int32_t hangUp = 1;    // CDIHangup
};

struct AccessChoice {
  bool receive = true;
  bool reservations = true;
  bool clearNew = true;
  bool hangUp = true;
  // The ticked accounts by id, in the account list's order. By id, so two
  // accounts that share an address are chosen apart.
  std::vector<uint32_t> accounts;
};

// The dialog's start: the defaults' four checks and every active account.
AccessChoice InitialAccessChoice(const AccessDefaults& defaults, const CAccountArray& accounts);
// The message that refuses the choice, in the order they are checked, or
// nothing when an access may start with it.
std::optional<std::u16string_view> CheckAccessChoice(const AccessChoice& choice);
// "既定値にする": the four checks become the defaults and each account's
// Active flag follows its tick. Nothing is written to disk here.
void MakeAccessChoiceDefault(const AccessChoice& choice, AccessDefaults& defaults, CAccountArray& accounts);

}  // namespace taruvo

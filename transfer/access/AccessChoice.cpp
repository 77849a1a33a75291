// The Access dialog's choice.
#include "transfer/access/AccessChoice.h"

#include <algorithm>

#include "transfer/accounts/CAccountArray.h"

namespace taruvo {

// Carries the choice from the stored defaults to the dialog and back. InitialAccessChoice ticks
// the accounts whose Active is not 0, CheckAccessChoice says what is missing, and
// MakeAccessChoiceDefault writes the choice back so that a later start begins with it.
AccessChoice InitialAccessChoice(const AccessDefaults& defaults, const CAccountArray& accounts) {
  AccessChoice choice;
  choice.receive = defaults.mail != 0;
  choice.reservations = defaults.toDo != 0;
  choice.clearNew = defaults.clearNew != 0;
  choice.hangUp = defaults.hangUp != 0;
  for (const auto& account : accounts.Accounts) {
    if (account->Active != 0) choice.accounts.push_back(account->ID);
  }
  return choice;
}

// Work is checked before accounts, so when both are missing only the first message is returned;
// nullopt means the choice can be used.
std::optional<std::u16string_view> CheckAccessChoice(const AccessChoice& choice) {
  if (!choice.receive && !choice.reservations) return kAccessNeedsWorkMessage;
  if (choice.accounts.empty()) return kAccessNeedsAccountMessage;
  return std::nullopt;
}

void MakeAccessChoiceDefault(const AccessChoice& choice, AccessDefaults& defaults, CAccountArray& accounts) {
  defaults.mail = choice.receive ? 1 : 0;
  defaults.toDo = choice.reservations ? 1 : 0;
  defaults.clearNew = choice.clearNew ? 1 : 0;
  defaults.hangUp = choice.hangUp ? 1 : 0;
  for (const auto& account : accounts.Accounts) {
    // Accounts absent from the choice are switched off, and chosen ids that match no account have
    // no effect.
    const bool ticked = std::find(choice.accounts.begin(), choice.accounts.end(), account->ID) != choice.accounts.end();
    account->Active = ticked ? 1 : 0;
  }
}

}  // namespace taruvo

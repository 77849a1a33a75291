// What the Rid'o Zed dialog does with entries apart from its widgets: the
// text its filter expression is matched against, the addresses a pick
// returns, and the automatic adding of a mail's addresses.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/CWhosWhoList.h"
#include "codec/header/AddressList.h"

namespace taruvo {

// Separates the fields of an entry's filter text and of an auto-add text.
inline constexpr char16_t kWhosWhoFieldSeparator = u'\u0008';

// group, U+0008, name, U+0008, address: the separator keeps a word from
// matching across two fields.
std::u16string WhosWhoFilterText(const CWhosWhoData& entry);

// One element per address of each entry's address text (split at top-level
// commas, empty elements skipped), in the order of entries; the first of an
// entry carries its name, the others none.
std::vector<ADDRESS_NAME> PickedAddresses(const std::vector<const CWhosWhoData*>& entries);

enum class AutoAddAnswer { kYes, kNo, kCancel };

struct AutoAddQuestions {
  // A Yes/No/Cancel question.
  std::function<AutoAddAnswer(std::u16string_view question)> ask;
  // The entry dialog over the entries (with two, only their group can be
  // chosen); false when cancelled.
  std::function<bool(const std::vector<CWhosWhoData*>& entries)> editEntries;
};

inline constexpr std::u16string_view kAutoAddOtherNameQuestion =
    u"アドレスはRid'o Zedリストに登録されていますが、違う名前で登録されています。新しい名前で追加しますか？";
inline constexpr std::u16string_view kAutoAddUnknownQuestion = u"アドレスがRid'o Zedリストに登録されていません。追加しますか？";
inline constexpr std::u16string_view kAutoAddManyOtherNameQuestion =
    u"Rid'o Zedリストに登録されているが、別の名前で登録されているアドレスが含まれています。新しい名前で追加しますか？";
inline constexpr std::u16string_view kAutoAddManyUnknownQuestion =
    u"Rid'o Zedリストに登録されていないアドレスが含まれています。追加しますか？";

// Adds or finds each text (an address, optionally U+0008 and a name) in the
// list, asking as the user would be asked, and marks the entries found or
// added (the marks are cleared first). False when a question was answered
// with Cancel (after the text in hand was dealt with).
bool AutoAddToWhosWho(CWhosWhoList& list, const std::vector<std::u16string>& texts, const AutoAddQuestions& questions);

}  // namespace taruvo

// The header and footer templates and quote marks of outgoing mail, kept in
// UPHEADER.DAB: two most-recent-first template histories shared by all
// accounts, and per account and kind of mail (new or reply) the header,
// footer and quote mark chosen last.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/containers/CHistoryStringArray.h"
#include "platform/archive/CObject.h"

namespace taruvo {

// The choice of one account for one kind of mail.
class CMailWizardRoomData : public CObject {
  TARUVO_DECLARE_SERIAL(CMailWizardRoomData)
 public:
  void Serialize(CArchive& ar) override;

  uint32_t accountId = 0;
  uint32_t reply = 0;  // 1: replies and replies to all; 0: the other actions
  int32_t headerIndex = -1;  // into the headers; -1: none
  int32_t footerIndex = -1;  // into the footers; -1: none
  std::u16string quoteMark = u"> ";
};

class CMailWizardData : public CObject {
  TARUVO_DECLARE_SERIAL(CMailWizardData)
 public:
  static constexpr std::u16string_view kFileName = u"UPHEADER.DAB";
  static constexpr std::u16string_view kLabel = u"送信メールのヘッダ・フッタの情報";

  void Serialize(CArchive& ar) override;

  // The entry of this account and kind; made on first use from the
  // histories' current entries and the last quote mark, and appended.
  CMailWizardRoomData& EntryFor(uint32_t accountId, bool reply);
  // The entry's choices become current: its indices (when 0 or more) the
  // histories' current entries, its quote mark the data's.
  void ApplyEntry(const CMailWizardRoomData& entry);
  // Removes the text from the header (or footer) history; every entry that
  // chose it chooses none, entries after it move down. The removed index,
  // or -1 when the text was not there.
  int RemoveTemplate(bool footer, std::u16string_view text);
  // Keeps what the user chose for the entry: the templates become current
  // (inserted on top when new, every entry's index moving down by one) and
  // the quote mark the data's and the entry's.
  void KeepChoices(CMailWizardRoomData& entry, std::u16string_view header, std::u16string_view footer,
                   std::u16string_view quoteMark);
  // Removes the entries whose account the predicate says is gone; true when
  // any was removed.
  bool DropAccounts(const std::function<bool(uint32_t accountId)>& accountExists);

  CHistoryStringArray headers;
  CHistoryStringArray footers;
  std::u16string quoteMark = u"> ";
  std::vector<std::unique_ptr<CMailWizardRoomData>> entries;
};

// Lets archives create the classes of UPHEADER.DAB by name.
void RegisterMailWizardClasses();

// UPHEADER.DAB of the data folder, or new empty data when it is missing or
// damaged (damage is told through the current prompt).
std::unique_ptr<CMailWizardData> LoadMailWizardData(const std::filesystem::path& dataFolder);
[[nodiscard]] bool SaveMailWizardData(const std::filesystem::path& dataFolder, const CMailWizardData& data);

// Drops the entries of accounts that no longer exist and saves when any
// went; called at start-up and after accounts were deleted. False only when
// the save failed.
[[nodiscard]] bool DropDeletedAccountsFromMailWizard(const std::filesystem::path& dataFolder,
                                                     const std::function<bool(uint32_t accountId)>& accountExists);
// The same for one deleted account.
[[nodiscard]] bool RemoveAccountFromMailWizard(const std::filesystem::path& dataFolder, uint32_t accountId);

}  // namespace taruvo

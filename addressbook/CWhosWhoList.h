// The Rid'o Zed list: every person the user keeps, in insertion order, with
// a sorted address index (built when first needed) that gives the names
// headers show. Stored as WHOSWHO.DAB, a guarded object file.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "addressbook/CWhosWhoData.h"
#include "codec/header/AddressList.h"
#include "foundation/text/MailAddressText.h"
#include "platform/archive/CObject.h"

namespace taruvo {

class UserPrompt;

class CWhosWhoList : public CObject {
  TARUVO_DECLARE_SERIAL(CWhosWhoList)

 public:
  static constexpr const char* kFileName = "WHOSWHO.DAB";
  // The label of the guarded file's damage and write-failure messages.
  static constexpr std::u16string_view kDescription = u"Rid'o Zed設定";
  static constexpr uint16_t kListSchema = 1;

  CWhosWhoList() = default;
  CWhosWhoList(const CWhosWhoList&) = delete;
  CWhosWhoList& operator=(const CWhosWhoList&) = delete;

  // WHOSWHO.DAB of the data folder; an empty list when there is none or no
  // generation can be read (then the user has been told, through `prompt`
  // where one is given that the list starts empty, and the unreadable
  // generations are copied aside before any save can replace them).
  // Addresses of entries stored before schema 4 are brought into their
  // Internet form, leaving distribution-group names as they are.
  static std::unique_ptr<CWhosWhoList> Load(const std::filesystem::path& dataFolder,
                                            const DistributionGroupLookup& isGroup = {},
                                            UserPrompt* prompt = nullptr);
  // Writes both generations (each beside the old one, synced, renamed over
  // it); false when one could not be written (the user has been told).
  [[nodiscard]] bool Save(const std::filesystem::path& dataFolder) const;

  void Serialize(CArchive& ar) override;

  const std::vector<std::unique_ptr<CWhosWhoData>>& Entries() const { return m_entries; }
  size_t GetCount() const { return m_entries.size(); }

  // Replaces this list's entries by other's, which is left empty.
  void TakeEntriesFrom(CWhosWhoList& other);
  // Takes ownership and appends.
  CWhosWhoData& AddEntry(std::unique_ptr<CWhosWhoData> entry);
  void RemoveMarked();
  void ClearMarks();
  // After an entry's group, name or address changed in place.
  void MarkIndexDirty();

  // All entries in the order of a column (0 group, 1 name, else address).
  void GetSorted(int column, std::vector<CWhosWhoData*>& out) const;
  // The distinct groups in group order (the empty group too, when some
  // entry has none).
  void GetGroupNames(std::vector<std::u16string>& out) const;

  // The name kept for an address (a leading legacy gateway prefix ignored,
  // letter case of the local part ignored); false and name untouched when
  // no entry has it. Works for lists of any size.
  bool LookupName(std::u16string_view address, std::u16string& name);
  // Gives each element without a display name (every element with every)
  // the name kept for its address, where there is one.
  void FillNames(std::vector<ADDRESS_NAME>& entries, bool every);

 private:
  void NormalizeOldAddresses(const DistributionGroupLookup& isGroup);

  std::vector<std::unique_ptr<CWhosWhoData>> m_entries;
  std::mutex m_indexLock;
  std::vector<const CWhosWhoData*> m_index;  // in address order
  bool m_indexDirty = true;
};

}  // namespace taruvo

namespace taruvo {
// Registers the address book's archive classes (CWhosWhoData, CWhosWhoList).
void RegisterAddressBookClasses();
}  // namespace taruvo

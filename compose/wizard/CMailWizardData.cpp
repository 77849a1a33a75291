// UPHEADER.DAB: its archive form and the bookkeeping of the accounts'
// indices into the shared template histories.
#include "compose/wizard/CMailWizardData.h"

#include <algorithm>
#include <limits>

#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"

namespace taruvo {

// Stores and updates the template choices that accounts make from two shared histories. Entries
// hold positions in those histories, not text, so an insertion or removal in a history must be
// followed by a correction of every entry's index. RemoveTemplate and KeepChoices do both
// together; changing a history directly would leave entries pointing at other templates. The file
// functions load the whole object, change it and write it back.
TARUVO_IMPLEMENT_SERIAL(CMailWizardRoomData, CObject, 0)
TARUVO_IMPLEMENT_SERIAL(CMailWizardData, CObject, 0)

namespace {
// The schema number each stored object writes in front of its own data.
constexpr uint16_t kMailWizardSchema = 1;
}  // namespace

// The fields carry no tags, so reading must follow the writing order exactly. The schema number is
// read only to step over it.
void CMailWizardRoomData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kMailWizardSchema);
    ar.WriteU32(accountId);
    ar.WriteU32(reply);
    ar.WriteI32(headerIndex);
    ar.WriteI32(footerIndex);
    ar.WriteString(quoteMark);
  } else {
    (void)ar.ReadU16();
    accountId = ar.ReadU32();
    reply = ar.ReadU32();
    headerIndex = ar.ReadI32();
    footerIndex = ar.ReadI32();
    quoteMark = ar.ReadString();
  }
}

// A second schema number stands between the quote mark and the entries. Both must be read,
// although neither value is used, or everything after them would be read from the wrong position.
void CMailWizardData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kMailWizardSchema);
    headers.Serialize(ar);
    footers.Serialize(ar);
    ar.WriteString(quoteMark);
    ar.WriteU16(kMailWizardSchema);
    WriteObjectList(ar, entries);
  } else {
    (void)ar.ReadU16();
    headers.Serialize(ar);
    footers.Serialize(ar);
    quoteMark = ar.ReadString();
    (void)ar.ReadU16();
    entries = ReadObjectList<CMailWizardRoomData>(ar);
    // A null element has no account to belong to.
    std::erase_if(entries, [](const std::unique_ptr<CMailWizardRoomData>& e) { return e == nullptr; });
  }
}

// Any stored reply value other than 0 counts as a reply. The returned reference survives later
// additions, because the vector holds pointers and the entry itself does not move; it ends when
// the entry is erased.
CMailWizardRoomData& CMailWizardData::EntryFor(uint32_t accountId, bool reply) {
  for (const auto& entry : entries) {
    if (entry->accountId == accountId && (entry->reply != 0) == reply) return *entry;
  }
  auto entry = std::make_unique<CMailWizardRoomData>();
  entry->accountId = accountId;
  entry->reply = reply ? 1 : 0;
  entry->headerIndex = headers.GetCurrentIndex();
  entry->footerIndex = footers.GetCurrentIndex();
  entry->quoteMark = quoteMark;
  entries.push_back(std::move(entry));
  return *entries.back();
}

void CMailWizardData::ApplyEntry(const CMailWizardRoomData& entry) {
  // A negative index means no choice, and the history then keeps the current entry it had.
  if (entry.headerIndex >= 0) headers.SetCurrentIndex(entry.headerIndex);
  if (entry.footerIndex >= 0) footers.SetCurrentIndex(entry.footerIndex);
  quoteMark = entry.quoteMark;
}

int CMailWizardData::RemoveTemplate(bool footer, std::u16string_view text) {
  const int removed = (footer ? footers : headers).Remove(text);
  // The text was not in the history, so no position changed and the entries stay as they are.
  if (removed < 0) return removed;
  for (const auto& entry : entries) {
    int32_t& index = footer ? entry->footerIndex : entry->headerIndex;
    // With 2 removed, an entry at 2 becomes -1, one at 3 becomes 2, and one at 1 stays.
    if (index == removed) {
      index = -1;
    } else if (index > removed) {
      --index;
    }
  }
  return removed;
}

void CMailWizardData::KeepChoices(CMailWizardRoomData& entry, std::u16string_view header,
                                  std::u16string_view footer, std::u16string_view mark) {
  quoteMark = mark;
  const auto keep = [this, &entry](CHistoryStringArray& history, std::u16string_view text, bool isFooter) {
    // A result of 0 or more is the position of a text already there, so no other entry has to
    // change. A negative result means the text was new and now stands at the top.
    const int found = history.Select(text);
    if (found >= 0) {
      (isFooter ? entry.footerIndex : entry.headerIndex) = found;
      return;
    }
    // Entries at 0, 3 and -1 become 1, 4 and -1. The entry being kept may be among them; its index
    // is overwritten with 0 afterwards, so this loop has to come first.
    for (const auto& other : entries) {
      int32_t& index = isFooter ? other->footerIndex : other->headerIndex;
      // An index read from a damaged file may already be the largest there is.
      if (index >= 0 && index < std::numeric_limits<int32_t>::max()) ++index;
    }
    (isFooter ? entry.footerIndex : entry.headerIndex) = 0;
  };
  // The two histories are handled separately: a new header shifts header indices only, and a new
  // footer only footer indices.
  keep(headers, header, false);
  keep(footers, footer, true);
  entry.quoteMark = mark;
}

// Reads every element without a null check, which relies on Serialize having dropped null elements
// after a load.
bool CMailWizardData::DropAccounts(const std::function<bool(uint32_t)>& accountExists) {
  const size_t before = entries.size();
  std::erase_if(entries, [&](const std::unique_ptr<CMailWizardRoomData>& e) { return !accountExists(e->accountId); });
  return entries.size() != before;
}

void RegisterMailWizardClasses() {
  RegisterArchiveClass(CMailWizardRoomData::kRuntimeClass);
  RegisterArchiveClass(CMailWizardData::kRuntimeClass);
}

std::unique_ptr<CMailWizardData> LoadMailWizardData(const std::filesystem::path& dataFolder) {
  // Must come before the load, which creates the stored objects by their class names.
  RegisterMailWizardClasses();
  std::unique_ptr<CMailWizardData> data = LoadGuardedObjectFile<CMailWizardData>(
      dataFolder / std::filesystem::path(CMailWizardData::kFileName), CMailWizardData::kLabel);
  if (!data) return std::make_unique<CMailWizardData>();
  return data;
}

bool SaveMailWizardData(const std::filesystem::path& dataFolder, const CMailWizardData& data) {
  return SaveGuardedObjectFile(dataFolder / std::filesystem::path(CMailWizardData::kFileName), data,
                               CMailWizardData::kLabel);
}

bool DropDeletedAccountsFromMailWizard(const std::filesystem::path& dataFolder,
                                       const std::function<bool(uint32_t)>& accountExists) {
  std::unique_ptr<CMailWizardData> data = LoadMailWizardData(dataFolder);
  // Nothing was dropped, so the file is not written and the call counts as a success.
  if (!data->DropAccounts(accountExists)) return true;
  return SaveMailWizardData(dataFolder, *data);
}

bool RemoveAccountFromMailWizard(const std::filesystem::path& dataFolder, uint32_t accountId) {
  // Every other id is reported as existing, so just this account's entries go, for new mail and
  // replies alike.
  return DropDeletedAccountsFromMailWizard(dataFolder, [accountId](uint32_t id) { return id != accountId; });
}

}  // namespace taruvo

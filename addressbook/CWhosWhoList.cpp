/*
 * Owns the address book's entries, loads and saves them, and gives sorted views of them and the
 * name kept for a mail address. GetSorted builds a new array of pointers on each call, while
 * LookupName searches m_index, which it rebuilds when m_indexDirty is set. Methods here that add,
 * remove or replace entries mark the index dirty; code that edits an entry in place has to call
 * MarkIndexDirty itself. m_indexLock covers the index and its flag but not m_entries, so the
 * entries must not change while another thread looks up a name.
 */
#include "addressbook/CWhosWhoList.h"

#include <algorithm>

#include "codec/header/AddressListEdits.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CWhosWhoList, CObject, 0)

std::unique_ptr<CWhosWhoList> CWhosWhoList::Load(const std::filesystem::path& dataFolder,
                                                 const DistributionGroupLookup& isGroup, UserPrompt* prompt) {
  const std::filesystem::path base = dataFolder / kFileName;
  std::unique_ptr<CWhosWhoList> list = LoadGuardedObjectFile<CWhosWhoList>(base, kDescription);
  if (list) {
    list->NormalizeOldAddresses(isGroup);
    return list;
  }
  // Without a list there are two cases: no generation exists, so there is nothing to keep and no
  // message, or one exists but could not be read.
  if (AnyGenerationExists(base)) {
    // The guarded file has told the user; the copies keep the people the
    // next save of an empty list would otherwise write over.
    const std::vector<std::filesystem::path> copies = KeepGenerationsAside(base);
    if (!copies.empty() && prompt != nullptr) {
      std::u16string text = std::u16string(kDescription) + u"を読み込めないため、空のリストで始めます。";
      for (const std::filesystem::path& copy : copies) text += u"\r\n" + Utf8ToUtf16(copy.string());
      prompt->Message(text, UserPrompt::Kind::Warning);
    }
  }
  return std::make_unique<CWhosWhoList>();
}

bool CWhosWhoList::Save(const std::filesystem::path& dataFolder) const {
  return SaveGuardedObjectFile(dataFolder / kFileName, *this, kDescription);
}

void CWhosWhoList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU16(kListSchema);
    WriteObjectList(ar, m_entries);
    return;
  }
  (void)ar.ReadU16();
  m_entries = ReadObjectList<CWhosWhoData>(ar);
  // The sorts, the mark loops and the lookup dereference entries without a test, so m_entries must
  // not hold a null.
  std::erase_if(m_entries, [](const std::unique_ptr<CWhosWhoData>& e) { return e == nullptr; });
  MarkIndexDirty();
}

void CWhosWhoList::NormalizeOldAddresses(const DistributionGroupLookup& isGroup) {
  for (const auto& entry : m_entries) {
    // An entry read with schema 3 is converted; one read with schema 4, or newly made, already
    // counts as current and keeps its address.
    if (entry->LoadedSchema() < CWhosWhoData::kSchema) entry->address = NormalizeAddressList(entry->address, isGroup);
  }
  MarkIndexDirty();
}

void CWhosWhoList::TakeEntriesFrom(CWhosWhoList& other) {
  MarkIndexDirty();
  m_entries = std::move(other.m_entries);
  other.m_entries.clear();
  // The other list's index may still point at entries that this list now owns.
  other.MarkIndexDirty();
}

CWhosWhoData& CWhosWhoList::AddEntry(std::unique_ptr<CWhosWhoData> entry) {
  m_entries.push_back(std::move(entry));
  MarkIndexDirty();
  // The reference survives later additions, since the vector moves only the owning pointers. It
  // ends when the entry is removed.
  return *m_entries.back();
}

void CWhosWhoList::RemoveMarked() {
  // The index points at the entries: it goes before they do.
  MarkIndexDirty();
  std::erase_if(m_entries, [](const std::unique_ptr<CWhosWhoData>& e) { return e->marked; });
}

void CWhosWhoList::ClearMarks() {
  for (const auto& entry : m_entries) entry->marked = false;
}

void CWhosWhoList::MarkIndexDirty() {
  // The mutex is not recursive, so this must not be called by code that already holds it, such as
  // the body of LookupName.
  std::lock_guard<std::mutex> lock(m_indexLock);
  m_index.clear();
  m_indexDirty = true;
}

void CWhosWhoList::GetSorted(int column, std::vector<CWhosWhoData*>& out) const {
  out.clear();
  out.reserve(m_entries.size());
  for (const auto& entry : m_entries) out.push_back(entry.get());
  // Entries that tie in all three fields keep their insertion order. The pointers handed out are
  // not owned and are valid only while their entries stay in the list.
  std::stable_sort(out.begin(), out.end(), [column](const CWhosWhoData* a, const CWhosWhoData* b) {
    return CWhosWhoData::CompareInOrder(*a, *b, column) < 0;
  });
}

void CWhosWhoList::GetGroupNames(std::vector<std::u16string>& out) const {
  out.clear();
  std::vector<CWhosWhoData*> sorted;
  // Column 0 sorts by group first, so equal groups stand together and comparing with the last one
  // listed is enough. Where different spellings compare equal, the one from the first entry in
  // this order is listed.
  GetSorted(0, sorted);
  const CWhosWhoData* last = nullptr;
  for (const CWhosWhoData* entry : sorted) {
    if (last != nullptr && CWhosWhoData::CompareGroup(*last, *entry) == 0) continue;
    out.push_back(entry->Group());
    last = entry;
  }
}

bool CWhosWhoList::LookupName(std::u16string_view address, std::u16string& name) {
  std::u16string query(address);
  StripInternetGatewayPrefix(query);
  // Held through both the rebuild and the search, so that no other call can clear or re-sort the
  // index in between.
  std::lock_guard<std::mutex> lock(m_indexLock);
  if (m_indexDirty) {
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (const auto& entry : m_entries) m_index.push_back(entry.get());
    // The index is ordered by the address first, so the search by the
    // address alone below finds any entry that has it.
    std::sort(m_index.begin(), m_index.end(), [](const CWhosWhoData* a, const CWhosWhoData* b) {
      return CWhosWhoData::CompareInOrder(*a, *b, 2) < 0;
    });
    m_indexDirty = false;
  }
  // When several entries have the address, this stops at the first of them, the one with the
  // smallest group and then the smallest name.
  const auto found = std::lower_bound(m_index.begin(), m_index.end(), query, [](const CWhosWhoData* entry,
                                                                                const std::u16string& q) {
    return CompareMailAddresses(entry->address, q) < 0;
  });
  if (found == m_index.end() || CompareMailAddresses((*found)->address, query) != 0) return false;
  name = (*found)->Name();
  return true;
}

void CWhosWhoList::FillNames(std::vector<ADDRESS_NAME>& entries, bool every) {
  for (ADDRESS_NAME& element : entries) {
    if (!every && !element.displayName.empty()) continue;
    std::u16string name;
    // An address without an entry keeps the display name it had, even when every is set.
    if (LookupName(element.address, name)) element.displayName = std::move(name);
  }
}

}  // namespace taruvo

namespace taruvo {
void RegisterAddressBookClasses() {
  RegisterArchiveClass(CWhosWhoData::kRuntimeClass);
  RegisterArchiveClass(CWhosWhoList::kRuntimeClass);
}
}  // namespace taruvo

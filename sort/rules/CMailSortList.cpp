/*
 * Moves the list of sorting rules between memory and the data folder. Load asks the guarded-file
 * helper for a list and falls back to an empty one, Save hands a list to the matching helper, and
 * Serialize sets the layout of the stored record. The list owns its rules through unique_ptr, so
 * copying duplicates every rule and a copy shares nothing with its source.
 */
#include "sort/rules/CMailSortList.h"

#include <algorithm>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "sort/rules/MailboxNameCompare.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CMailSortList, CObject, 0)

CMailSortList& CMailSortList::operator=(const CMailSortList& other) {
  // Without this test a self-assignment would clear the rules before copying them.
  if (this == &other) return *this;
  m_rules.clear();
  m_rules.reserve(other.m_rules.size());
  // Dereferences every element, so the source must hold no null pointer.
  for (const auto& rule : other.m_rules) m_rules.push_back(std::make_unique<CMailSortData>(*rule));
  return *this;
}

std::unique_ptr<CMailSortList> CMailSortList::Load(const std::filesystem::path& dataFolder, UserPrompt* prompt) {
  const std::filesystem::path base = dataFolder / kMailSortFileName;
  auto list = LoadGuardedObjectFile<CMailSortList>(base, kMailSortDescription);
  if (list) return list;
  if (AnyGenerationExists(base)) {
    // A file this build cannot read (damaged, or written by a later one)
    // would be overwritten by the next save of an empty list.
    const std::vector<std::filesystem::path> copies = KeepGenerationsAside(base);
    std::u16string text = std::u16string(kMailSortDescription) + u"を読み込めないため、空の設定で始めます。";
    for (const std::filesystem::path& copy : copies) text += u"\r\n" + Utf8ToUtf16(copy.string());
    // Without a prompt the copies are still made; just this message is left out.
    if (prompt != nullptr) prompt->Message(text, UserPrompt::Kind::Warning);
  }
  return std::make_unique<CMailSortList>();
}

bool CMailSortList::Save(const std::filesystem::path& dataFolder, const CMailSortList& list) {
  return SaveGuardedObjectFile(dataFolder / kMailSortFileName, list, kMailSortDescription);
}

bool CMailSortList::UsesDestination(std::u16string_view name) const {
  return std::any_of(m_rules.begin(), m_rules.end(),
                     [&](const auto& rule) { return SameMailboxName(rule->destination, name); });
}

void CMailSortList::RenameDestination(std::u16string_view oldName, std::u16string_view newName) {
  for (const auto& rule : m_rules) {
    if (SameMailboxName(rule->destination, oldName)) rule->destination = std::u16string(newName);
  }
}

void CMailSortList::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(0);
    WriteObjectList(ar, m_rules);
    return;
  }
  (void)ar.ReadU32();
  // Replaces whatever rules the list held before loading.
  m_rules = ReadObjectList<CMailSortData>(ar);
  // The copy, UsesDestination and RenameDestination all dereference elements without a test, so
  // nulls have to go before the list is used.
  std::erase_if(m_rules, [](const std::unique_ptr<CMailSortData>& rule) { return rule == nullptr; });
}

void RegisterMailSortClasses() {
  RegisterArchiveClass(CMailSortData::kRuntimeClass);
  RegisterArchiveClass(CMailSortList::kRuntimeClass);
}

}  // namespace taruvo

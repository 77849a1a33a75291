// The table of archive classes. A class joins it (with its record) when the
// issue that builds its subsystem lands; docs/architecture.md lists those
// still waiting.
#include "appcore/startup/ArchiveClasses.h"

#include <array>
#include <cassert>

#include "addressbook/CWhosWhoList.h"
#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/settings/CToolBarCustomizeData.h"
#include "migrate/CMIdxRecordTable.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/COldMailArticleData.h"
#include "sort/rules/CMailSortList.h"
#include "sort/searcher/CStringSearcherList.h"
#include "store/files/CDemmandLoadObject.h"
#include "store/room/CMailArticleData.h"
#include "store/room/StoreClasses.h"

namespace taruvo {
namespace {

// The size is spelled out: a 28th entry would not compile, but a missing one would leave a last
// element with an empty name and a null record, which the loop below skips silently. Of the 27, 15
// carry a record and 12 are null.
const std::array<ArchiveClassEntry, 27> kClasses = {{
    {"CDefaultFolderData", nullptr},
    {"CDemmandLoadObject", &CDemmandLoadObject::kRuntimeClass},
    {"CTAHistory", nullptr},
    {"CMailArticleData", &CMailArticleData::kRuntimeClass},
    {"CMailBoxDB", &CMailBoxDB::kRuntimeClass},
    {"CMailBoxData", &CMailBoxData::kRuntimeClass},
    {"CMailSortData", &CMailSortData::kRuntimeClass},
    {"CMailSortList", &CMailSortList::kRuntimeClass},
    {"CMailWizardData", nullptr},
    {"CMailWizardRoomData", nullptr},
    {"CMailWizardRoomList", nullptr},
    {"CToolBarCustomizeData", &CToolBarCustomizeData::kRuntimeClass},
    {"CMesEditDoc", nullptr},
    {"CMIdxRecordTable", &CMIdxRecordTable::kRuntimeClass},
    {"CTBrowserCustomizeData", nullptr},
    {"CTBKCustomizeData", &CTBKCustomizeData::kRuntimeClass},
    {"CTBKCustomizeList", &CTBKCustomizeList::kRuntimeClass},
    {"CTediKeyCustomizeData", nullptr},
    {"CTediKeyCustomizeList", nullptr},
    // Serialised directly by their owners (foundation), never by name.
    {"CHistoryStringArray", nullptr},
    {"CNullDocument", nullptr},
    {"COldMailArticleData", &COldMailArticleData::kRuntimeClass},
    {"CRecordArray", nullptr},
    {"CStringSearcher", &CStringSearcher::kRuntimeClass},
    {"CStringSearcherList", &CStringSearcherList::kRuntimeClass},
    {"CWhosWhoData", &CWhosWhoData::kRuntimeClass},
    {"CWhosWhoList", &CWhosWhoList::kRuntimeClass},
}};

}  // namespace

// The span views the static table, so it stays valid for the whole run and callers need not copy
// it.
std::span<const ArchiveClassEntry> ArchiveClasses() { return kClasses; }

int RegisterAllArchiveClasses() {
  // Lowest library first, as the layers build on each other.
  RegisterStoreClasses();
  RegisterSortClasses();
  RegisterMailSortClasses();
  RegisterAddressBookClasses();
  // This class is registered directly by its record, without a Register...Classes function.
  RegisterArchiveClass(CToolBarCustomizeData::kRuntimeClass);
  RegisterBrowseKeyClasses();
  RegisterMigrateClasses();
  RegisterDefaultFolderClasses();
  // The count is taken from the table, not from the calls above, so it is 15 now and a repeated
  // call returns the same number.
  int registered = 0;
  for (const ArchiveClassEntry& entry : kClasses) {
    // A null entry has no record to compare, so nothing is checked for it and it is not counted.
    if (!entry.runtimeClass) continue;
    // The name is written twice, in the table and in the class's own record, and archives are read
    // by name, so the two must agree exactly.
    assert(entry.runtimeClass->m_name == entry.name);
    [[maybe_unused]] const CRuntimeClass* found = CRuntimeClass::FromName(entry.name);
    // Comparing addresses catches both a class whose registration was left out above and a
    // different record found under the same name. When a class gains a record in the table, its
    // registering call must be among those above, or this assert fires.
    assert(found == entry.runtimeClass);
    ++registered;
  }
  return registered;
}

}  // namespace taruvo

/*
 * Loads the address list from the data folder and moves its entries into the list already in use;
 * without a group index, the group lookup it passes along answers false for every name.
 */
#include "appcore/datafiles/AddressBookFiles.h"

#include "platform/services/UserPrompt.h"

namespace taruvo {

void WhosWhoFiles::Load() {
  const CTAddressBookIndex* groups = m_groups;
  std::unique_ptr<CWhosWhoList> loaded = CWhosWhoList::Load(
      m_dataFolder, [groups](std::u16string_view name) { return groups != nullptr && groups->FindGroup(name) != nullptr; },
      &CurrentPrompt());
  m_list.TakeEntriesFrom(*loaded);
}

}  // namespace taruvo

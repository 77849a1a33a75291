// The address book as start-up and SaveAll see it: WHOSWHO.DAB through the
// Rid'o Zed list, TADDBOOK.DAT through the distribution groups, and the
// groups as the draft parser expands them.
#pragma once

#include <filesystem>
#include <memory>

#include "addressbook/CTAddressBookIndex.h"
#include "addressbook/CWhosWhoList.h"
#include "appcore/datafiles/SubsystemFiles.h"
#include "compose/draft/DistributionGroups.h"

namespace taruvo {

// WHOSWHO.DAB. Loading replaces the list's entries in place, so that the
// name directory installed over it stays valid.
class WhosWhoFiles final : public SubsystemFiles {
 public:
  WhosWhoFiles(CWhosWhoList& list, const CTAddressBookIndex* groups, std::filesystem::path dataFolder)
      : m_list(list), m_groups(groups), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return CWhosWhoList::kFileName; }
  void Load() override;
  bool Save() override { return m_list.Save(m_dataFolder); }

 private:
  CWhosWhoList& m_list;
  const CTAddressBookIndex* m_groups;
  std::filesystem::path m_dataFolder;
};

// TADDBOOK.DAT.
class GroupIndexFiles final : public SubsystemFiles {
 public:
  explicit GroupIndexFiles(CTAddressBookIndex& index) : m_index(index) {}
  std::string_view FileName() const override { return CTAddressBookIndex::kFileName; }
  void Load() override { m_index.Load(); }
  bool Save() override { return m_index.Save(); }

 private:
  CTAddressBookIndex& m_index;
};

// The draft parser's expansion of group names over the group index.
class IndexDistributionGroups final : public DistributionGroups {
 public:
  explicit IndexDistributionGroups(const CTAddressBookIndex& index) : m_index(index) {}
  bool ExpandGroups(std::vector<ADDRESS_NAME>& list) override { return m_index.ExpandGroups(list); }

 private:
  const CTAddressBookIndex& m_index;
};

}  // namespace taruvo

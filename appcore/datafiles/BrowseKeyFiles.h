// BROWSKEY.DAB, the one-key browsing bindings, as start-up and SaveAll see
// it: loaded with the settings (the defaults when it is missing or damaged)
// and written with the other data objects.
#pragma once

#include <filesystem>
#include <memory>

#include "appcore/datafiles/CTBKCustomizeList.h"
#include "appcore/datafiles/SubsystemFiles.h"

namespace taruvo {

class BrowseKeyFiles final : public SubsystemFiles {
 public:
  // keys is replaced at each load; it outlives this object.
  BrowseKeyFiles(std::unique_ptr<CTBKCustomizeList>& keys, std::filesystem::path dataFolder)
      : m_keys(keys), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "BROWSKEY.DAB"; }
  void Load() override { m_keys = LoadBrowseKeys(m_dataFolder); }
  bool Save() override { return m_keys == nullptr || SaveBrowseKeys(m_dataFolder, *m_keys); }

 private:
  std::unique_ptr<CTBKCustomizeList>& m_keys;
  std::filesystem::path m_dataFolder;
};

}  // namespace taruvo

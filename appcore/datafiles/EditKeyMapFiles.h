// EDITKEY.DAB, the built-in editor's key map, as start-up and SaveAll see
// it: loaded with the workspace (the defaults when it is missing or
// damaged) and written with the other data objects.
#pragma once

#include <filesystem>
#include <memory>

#include "appcore/datafiles/SubsystemFiles.h"
#include "editor/CTediKeyCustomizeList.h"

namespace taruvo {

class EditKeyMapFiles final : public SubsystemFiles {
 public:
  // keys is replaced at each load; it outlives this object.
  EditKeyMapFiles(std::unique_ptr<CTediKeyCustomizeList>& keys, std::filesystem::path dataFolder)
      : m_keys(keys), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "EDITKEY.DAB"; }
  void Load() override { m_keys = LoadEditKeyMap(m_dataFolder); }
  bool Save() override { return m_keys == nullptr || SaveEditKeyMap(m_dataFolder, *m_keys); }

 private:
  std::unique_ptr<CTediKeyCustomizeList>& m_keys;
  std::filesystem::path m_dataFolder;
};

}  // namespace taruvo

// BROWSE.DAT, the mail-window customisation, as start-up and SaveAll see
// it: loaded right after the accounts (the defaults when it is missing or
// damaged) and written with the other data objects. A damaged file is told
// by its container and kept aside before a save can write over it.
#pragma once

#include <filesystem>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "appcore/datafiles/SubsystemFiles.h"
#include "foundation/settings/GenerationFiles.h"

namespace taruvo {

class BrowserCustomizeFiles final : public SubsystemFiles {
 public:
  // data outlives this object.
  BrowserCustomizeFiles(CTBrowserCustomizeData& data, std::filesystem::path dataFolder)
      : m_data(data), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "BROWSE.DAT"; }
  void Load() override {
    const std::filesystem::path base = m_dataFolder / "BROWSE.DAT";
    if (!m_data.Load(m_dataFolder) && AnyGenerationExists(base)) (void)KeepGenerationsAside(base);
  }
  bool Save() override { return m_data.Save(m_dataFolder); }

 private:
  CTBrowserCustomizeData& m_data;
  std::filesystem::path m_dataFolder;
};

}  // namespace taruvo

// FOLDERS.DAB, the file dialogs' default folders, as start-up and SaveAll
// see it: loaded with the other globals (the defaults when it is missing or
// damaged; a damaged one is kept aside before a save can write over it),
// moved along when the data folder moved, written second when everything is
// saved.
#pragma once

#include <filesystem>
#include <memory>

#include "appcore/customize/CDefaultFolderData.h"
#include "appcore/datafiles/SubsystemFiles.h"
#include "foundation/settings/GenerationFiles.h"

namespace taruvo {

class DefaultFolderFiles final : public SubsystemFiles {
 public:
  // folders is replaced at each load; it outlives this object.
  DefaultFolderFiles(std::unique_ptr<CDefaultFolderData>& folders, std::filesystem::path dataFolder)
      : m_folders(folders), m_dataFolder(std::move(dataFolder)) {}
  std::string_view FileName() const override { return "FOLDERS.DAB"; }
  void Load() override {
    m_folders = LoadDefaultFolders(m_dataFolder);
    const std::filesystem::path base = m_dataFolder / "FOLDERS.DAB";
    if (!m_folders->Loaded() && AnyGenerationExists(base)) (void)KeepGenerationsAside(base);
  }
  bool Save() override { return m_folders == nullptr || SaveDefaultFolders(m_dataFolder, *m_folders); }
  void RelocatePaths(std::u16string_view oldFolder, std::u16string_view newFolder) override {
    if (m_folders != nullptr) m_folders->RebaseFolders(oldFolder, newFolder);
  }

 private:
  std::unique_ptr<CDefaultFolderData>& m_folders;
  std::filesystem::path m_dataFolder;
};

}  // namespace taruvo

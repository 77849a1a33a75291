// The folder each kind of file dialog opens in (FOLDERS.DAB): seven folders,
// each the data folder until the user sets another; a negative target is the
// data folder itself. Folders are handed out by value.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/files/DialogFolders.h"
#include "platform/archive/CObject.h"

namespace taruvo {

class CDefaultFolderData : public CObject, public DialogFolders {
  TARUVO_DECLARE_SERIAL(CDefaultFolderData)

 public:
  static constexpr size_t kTargets = 7;
  static constexpr std::u16string_view kFileName = u"FOLDERS.DAB";
  static constexpr std::u16string_view kLabel = u"ファイル指定時のフォルダの既定値";
  // A handful of folder paths; a larger file is refused as damaged.
  static constexpr uint64_t kMaxFileBytes = 1024 * 1024;

  // Every folder the data folder (empty until one is given).
  CDefaultFolderData() = default;
  explicit CDefaultFolderData(std::u16string dataFolder);

  // Stored form: a u32 count (7), then the folders as archive strings. A
  // load takes the first min(count, 7); the targets beyond keep the data
  // folder.
  void Serialize(CArchive& ar) override;

  // Targets 0-6 their folder; a negative one the data folder; any other an
  // empty text.
  std::u16string GetFolder(int target) const;
  // GetFolder as a dialog's starting folder; none when it is empty.
  std::optional<std::filesystem::path> InitialDir(int target) const override;
  // False (nothing stored) for a target outside 0-6.
  bool SetFolder(int target, std::u16string path);
  // The name the folder page shows for targets 0-6, else empty.
  static std::u16string_view GetTargetName(int target);
  // The page lists the targets in their own order.
  static int TargetAtPosition(int position) { return position; }
  // Each folder that is the old data folder or lies below it moves along to
  // the new one; whole components compare, with their case. The data folder
  // becomes the new one.
  void RebaseFolders(std::u16string_view oldDataFolder, std::u16string_view newDataFolder);

  const std::u16string& DataFolder() const { return m_dataFolder; }
  // Whether the folders came from the file (not the defaults).
  bool Loaded() const { return m_loaded; }
  // After a load: the data folder in use, which the targets the file left
  // out take.
  void SetDataFolder(std::u16string dataFolder);

 private:
  std::u16string m_dataFolder;
  size_t m_loadedCount = kTargets;
  bool m_loaded = false;
  std::array<std::u16string, kTargets> m_folders;
};

// Lets archives create the class by name.
void RegisterDefaultFolderClasses();

// FOLDERS.DAB of the data folder; the defaults (every folder the data
// folder) when it is missing or damaged (damage is told through the current
// prompt under the label). Targets a short file leaves out start in the
// data folder.
std::unique_ptr<CDefaultFolderData> LoadDefaultFolders(const std::filesystem::path& dataFolder);
[[nodiscard]] bool SaveDefaultFolders(const std::filesystem::path& dataFolder, const CDefaultFolderData& folders);

// path with its leading old folder (compared by whole components, case
// kept) replaced by the new one; nothing when it is not below or at old.
std::optional<std::u16string> RebasePath(std::u16string_view path, std::u16string_view oldFolder,
                                         std::u16string_view newFolder);

}  // namespace taruvo

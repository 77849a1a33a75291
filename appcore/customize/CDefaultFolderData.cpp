// The file dialogs' default folders and FOLDERS.DAB.
#include "appcore/customize/CDefaultFolderData.h"

#include <algorithm>

#include "foundation/settings/GuardedObjectFile.h"
#include "platform/archive/CArchive.h"
#include "platform/text/WideText.h"

namespace taruvo {

// Keeps seven dialog folders beside one data folder and moves them between memory and FOLDERS.DAB.
// LoadDefaultFolders registers the class before the read, because archives create it by name, and
// hands the data folder over only afterwards. Serialize therefore notes how many folders the file
// gave, and SetDataFolder uses that number to fill the remaining targets. GetFolder, SetFolder and
// InitialDir then work by target index, and RebaseFolders rewrites the stored paths through
// RebasePath.
TARUVO_IMPLEMENT_SERIAL(CDefaultFolderData, CObject, 1)

namespace {

constexpr std::u16string_view kTargetNames[CDefaultFolderData::kTargets] = {
    u"[メールウィンドウ] テキストファイル出力",
    u"[メールウィンドウ] 添付ファイルを「名前を付けて保存」",
    u"[予約] テキストファイル送信",
    u"[内蔵エディタ] テキストファイル貼り付け",
    u"[内蔵エディタ] ファイル添付",
    u"[Rid'o Zed] テキストファイル取り込み",
    u"[Rid'o Zed] テキストファイル出力",
};

bool IsTarget(int target) { return target >= 0 && static_cast<size_t>(target) < CDefaultFolderData::kTargets; }

}  // namespace

CDefaultFolderData::CDefaultFolderData(std::u16string dataFolder) : m_dataFolder(std::move(dataFolder)) {
  m_folders.fill(m_dataFolder);
}

void CDefaultFolderData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(static_cast<uint32_t>(kTargets));
    for (const std::u16string& folder : m_folders) ar.WriteString(folder);
    return;
  }
  // Only the seven are read, whatever the count claims, so a hostile count
  // allocates nothing; a string cut short throws and the file is refused.
  const uint32_t count = ar.ReadU32();
  // Read into a local array first: if ReadString throws, the members still hold their former
  // values.
  std::array<std::u16string, kTargets> folders;
  folders.fill(m_dataFolder);
  const size_t read = std::min<size_t>(count, kTargets);
  for (size_t i = 0; i < read; ++i) folders[i] = ar.ReadString();
  m_folders = std::move(folders);
  // A count of 9 gives 7 here and a count of 3 gives 3, so the number can serve as the first index
  // that SetDataFolder has to fill.
  m_loadedCount = read;
  m_loaded = true;
}

void CDefaultFolderData::SetDataFolder(std::u16string dataFolder) {
  m_dataFolder = std::move(dataFolder);
  // After a load of three folders, targets 3-6 are filled here. Raising the count to kTargets
  // makes this happen once: a later call changes m_dataFolder alone and does not overwrite what
  // SetFolder stored.
  for (size_t i = m_loadedCount; i < kTargets; ++i) m_folders[i] = m_dataFolder;
  m_loadedCount = kTargets;
}

std::u16string CDefaultFolderData::GetFolder(int target) const {
  // Tested before IsTarget, which rejects negative values too and would turn them into an empty
  // text.
  if (target < 0) return m_dataFolder;
  return IsTarget(target) ? m_folders[static_cast<size_t>(target)] : std::u16string();
}

std::optional<std::filesystem::path> CDefaultFolderData::InitialDir(int target) const {
  const std::u16string folder = GetFolder(target);
  if (folder.empty()) return std::nullopt;
  return PathFromWide(folder);
}

bool CDefaultFolderData::SetFolder(int target, std::u16string path) {
  if (!IsTarget(target)) return false;
  m_folders[static_cast<size_t>(target)] = std::move(path);
  return true;
}

std::u16string_view CDefaultFolderData::GetTargetName(int target) {
  return IsTarget(target) ? kTargetNames[target] : std::u16string_view();
}

void CDefaultFolderData::RebaseFolders(std::u16string_view oldDataFolder, std::u16string_view newDataFolder) {
  for (std::u16string& folder : m_folders) {
    if (std::optional<std::u16string> moved = RebasePath(folder, oldDataFolder, newDataFolder)) folder = *moved;
  }
  // Assigned after the loop, so that a caller may pass DataFolder() as the old folder: the view
  // must stay readable until the last entry is compared.
  m_dataFolder = newDataFolder;
}

std::optional<std::u16string> RebasePath(std::u16string_view path, std::u16string_view oldFolder,
                                         std::u16string_view newFolder) {
  if (oldFolder.empty() || path.empty()) return std::nullopt;
  // Normalising resolves "." and ".." by text alone, without looking at the disk. With old "/a/b"
  // and new "/x", "/a/b/c" becomes "/x/c", while "/a/bc" gives nothing because "bc" is not the
  // component "b".
  const std::filesystem::path whole = PathFromWide(path).lexically_normal();
  const std::filesystem::path old = PathFromWide(oldFolder).lexically_normal();
  auto p = whole.begin();
  for (auto o = old.begin(); o != old.end(); ++o) {
    // "/a/b/" ends in an empty component that "/a/b" lacks.
    if (o->empty() && std::next(o) == old.end()) break;
    if (p == whole.end() || *p != *o) return std::nullopt;
    ++p;
  }
  std::filesystem::path rebased = PathFromWide(newFolder);
  for (; p != whole.end(); ++p) {
    // A trailing separator in path shows up as an empty last component; appending it would end the
    // result in a separator, so "/a/b/" moves to "/x" and not "/x/".
    if (!p->empty()) rebased /= *p;
  }
  return WideFromPath(rebased);
}

void RegisterDefaultFolderClasses() { RegisterArchiveClass(CDefaultFolderData::kRuntimeClass); }

std::unique_ptr<CDefaultFolderData> LoadDefaultFolders(const std::filesystem::path& dataFolder) {
  RegisterDefaultFolderClasses();
  const std::u16string folder = WideFromPath(dataFolder);
  std::unique_ptr<CDefaultFolderData> loaded = LoadGuardedObjectFile<CDefaultFolderData>(
      dataFolder / std::filesystem::path(CDefaultFolderData::kFileName), CDefaultFolderData::kLabel,
      CDefaultFolderData::kMaxFileBytes);
  // This object reports Loaded() as false; one read from a file with a count of 0 reports true,
  // although its seven folders are the data folder as well.
  if (loaded == nullptr) return std::make_unique<CDefaultFolderData>(folder);
  loaded->SetDataFolder(folder);
  return loaded;
}

bool SaveDefaultFolders(const std::filesystem::path& dataFolder, const CDefaultFolderData& folders) {
  return SaveGuardedObjectFile(dataFolder / std::filesystem::path(CDefaultFolderData::kFileName), folders,
                               CDefaultFolderData::kLabel, nullptr, CDefaultFolderData::kMaxFileBytes);
}

}  // namespace taruvo

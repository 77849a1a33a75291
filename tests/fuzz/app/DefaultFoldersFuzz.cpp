// FOLDERS.DAB's archive image as found on disk (read as the guarded file
// reads it after its frame checks): seven folders or a refusal, never a
// large allocation, and what is read writes back and reads again alike. The
// loader, given the image in its generation file, gives the defaults or
// what it read, and what it saves loads back alike.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "appcore/customize/CDefaultFolderData.h"
#include "platform/archive/CArchive.h"
#include "platform/files/FileErrors.h"
#include "tests/fuzz/FuzzCheck.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

namespace {

void LoadDefaultFoldersFile(std::string_view image) {
  using namespace taruvo;
  const std::filesystem::path folder = fuzz::FreshScratchFolder("folders");
  fuzz::WriteObjectGenerationInput(folder / std::filesystem::path(CDefaultFolderData::kFileName), image);
  const std::unique_ptr<CDefaultFolderData> loaded = LoadDefaultFolders(folder);
  fuzz::Check(loaded != nullptr);
  if (!loaded->Loaded() || !SaveDefaultFolders(folder, *loaded)) return;
  const std::unique_ptr<CDefaultFolderData> reloaded = LoadDefaultFolders(folder);
  fuzz::Check(reloaded->Loaded());
  for (int target = -1; target <= 7; ++target) fuzz::Check(reloaded->GetFolder(target) == loaded->GetFolder(target));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view image(reinterpret_cast<const char*>(data), size);
  LoadDefaultFoldersFile(image);
  CDefaultFolderData folders(u"/data");
  try {
    CArchive ar = CArchive::ForLoading(image);
    folders.Serialize(ar);
  } catch (const CArchiveException&) {
    return 0;
  }
  folders.SetDataFolder(u"/data");
  std::string written;
  CArchive out = CArchive::ForStoring(written);
  folders.Serialize(out);
  CDefaultFolderData again(u"/data");
  CArchive in = CArchive::ForLoading(written);
  again.Serialize(in);
  for (int target = -1; target <= 7; ++target) fuzz::Check(again.GetFolder(target) == folders.GetFolder(target));
  folders.RebaseFolders(u"/data", u"/moved");
  return 0;
}

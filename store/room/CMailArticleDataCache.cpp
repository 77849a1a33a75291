// Opening a room's Unicode cache file.
#include "foundation/CFileMode.h"
#include "foundation/CXXFile.h"
#include "store/room/CMailArticleData.h"
#include "store/files/DataFolder.h"

namespace taruvo {

std::filesystem::path CMailArticleData::GetUnicodeCachePath() const {
  std::filesystem::path path = StoreFilePath(LogBase());
  path += ".TARUVOUC";
  return path;
}

bool CMailArticleData::OpenUnicodeCacheForRead(CXXFile& file) const {
  return file.Open(GetUnicodeCachePath(),
                   CFileMode::modeRead | CFileMode::shareDenyWrite | CFileMode::typeBinary |
                       CFileMode::modeRegularFile,
                   true);
}

bool CMailArticleData::OpenUnicodeCacheForUpdate(CXXFile& file) const {
  return file.Open(GetUnicodeCachePath(),
                   CFileMode::modeReadWrite | CFileMode::modeCreate | CFileMode::modeNoTruncate |
                       CFileMode::shareExclusive | CFileMode::typeBinary | CFileMode::modeRegularFile,
                   true);
}

}  // namespace taruvo

// Opening and removing a room's Unicode cache file.
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/RemoveQuietly.h"
#include "store/files/DataFolder.h"
#include "store/files/ReleasedLater.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

// Names the room's Unicode cache file by appending a suffix to its log base path, without
// replacing an extension. Both ways of opening it and both ways of removing it go through this one
// path.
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

// modeCreate makes a missing file, while modeNoTruncate keeps an existing one whole: the
// cacheOffset values in article records point into it, and new cache records go at its end.
bool CMailArticleData::OpenUnicodeCacheForUpdate(CXXFile& file) const {
  return file.Open(GetUnicodeCachePath(),
                   CFileMode::modeReadWrite | CFileMode::modeCreate | CFileMode::modeNoTruncate |
                       CFileMode::shareExclusive | CFileMode::typeBinary | CFileMode::modeRegularFile,
                   true);
}

void CMailArticleData::DeleteUnicodeCacheFile() const { RemoveQuietly(GetUnicodeCachePath()); }

// The result is dropped, so the caller does not learn whether the file was removed.
void CMailArticleData::DropDependentFiles() { (void)RemoveReleasedLater(GetUnicodeCachePath()); }

}  // namespace taruvo

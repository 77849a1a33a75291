// Copying one item's files into its new room through names beside the
// room's files: the text log and the index (once it is known to fit the
// text) are synced and renamed in the order the store's load recovers from,
// then the cache.
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "migrate/CTaruvoLogImporter.h"
#include "platform/archive/CArchive.h"
#include "platform/files/FileErrors.h"
#include "platform/files/RemoveQuietly.h"
#include "store/files/DataFolder.h"
#include "store/files/IndexFile.h"
#include "store/files/IndexTextCheck.h"
#include "store/files/KillPoints.h"
#include "store/files/SafeFileWrite.h"
#include "store/registry/CRoomInfo.h"
#include "store/room/CTArticleData.h"

namespace taruvo {

namespace {

constexpr uint32_t kCopyPiece = 1u << 20;

std::filesystem::path WithSuffix(std::filesystem::path path, const char* suffix) {
  path += suffix;
  return path;
}

// The whole file, or none when it cannot be read, also when the memory
// left cannot hold it.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path) try {
  std::unique_ptr<RawFile> file = OpenUnsharedDiskFile(path, CFileMode::modeRead | CFileMode::modeOutsideFile);
  if (file == nullptr) return std::nullopt;
  const std::optional<uint64_t> size = file->Size();
  if (!size || *size > 0xFFFFFFFFu) return std::nullopt;
  std::string bytes(static_cast<size_t>(*size), '\0');
  uint64_t done = 0;
  while (done < bytes.size()) {
    const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(bytes.size() - done, kCopyPiece));
    const std::optional<uint32_t> got = file->ReadAt(done, bytes.data() + done, piece);
    if (!got || *got == 0) return std::nullopt;
    done += *got;
  }
  return bytes;
} catch (const std::bad_alloc&) {
  return std::nullopt;
}

// Copies source into a new file at target, synced; false (target removed)
// when either file fails.
bool CopyDurably(const std::filesystem::path& source, const std::filesystem::path& target,
                 const RawFileOpener& opener) {
  std::unique_ptr<RawFile> in = OpenUnsharedDiskFile(source, CFileMode::modeRead | CFileMode::modeOutsideFile);
  if (in == nullptr) return false;
  bool ok = false;
  {
    std::unique_ptr<RawFile> out = opener(target, CFileMode::modeCreate | CFileMode::modeWrite);
    if (out == nullptr) return false;
    std::vector<char> buffer(kCopyPiece);
    uint64_t offset = 0;
    ok = true;
    for (;;) {
      const std::optional<uint32_t> got = in->ReadAt(offset, buffer.data(), kCopyPiece);
      if (!got) {
        ok = false;
        break;
      }
      if (*got == 0) break;
      if (!out->WriteAt(offset, buffer.data(), *got)) {
        ok = false;
        break;
      }
      offset += *got;
    }
    ok = ok && out->Sync();
  }
  if (!ok) RemoveQuietly(target);
  return ok;
}

bool WriteDurably(const std::filesystem::path& target, std::string_view bytes, const RawFileOpener& opener) {
  bool ok = false;
  {
    std::unique_ptr<RawFile> out = opener(target, CFileMode::modeCreate | CFileMode::modeWrite);
    if (out == nullptr) return false;
    ok = out->WriteAt(0, bytes.data(), static_cast<uint32_t>(bytes.size())) && out->Sync();
  }
  if (!ok) RemoveQuietly(target);
  return ok;
}

// Whether the index image reads and describes the text log at textPath.
bool IndexFitsText(std::string_view image, const std::filesystem::path& textPath, bool threading) {
  IndexContents index;
  try {
    CArchive ar = CArchive::ForLoading(image, textPath);
    index = LoadIndex(ar, threading);
  } catch (const CArchiveException&) {
    return false;
  } catch (const CFileException&) {
    return false;
  } catch (const std::bad_alloc&) {
    // Records more than the memory left can hold are no index of a text
    // log the program could open.
    return false;
  }
  CXXFile text(CTArticleData::kTextBlockSize);
  if (!text.Open(textPath, CFileMode::modeRead, true)) return false;
  const bool fits = IndexMatchesText(index.records, text);
  try {
    text.Close();
  } catch (const CFileException&) {
  }
  return fits;
}

}  // namespace

void CTaruvoLogImporter::CopyFiles(const CTLIMailBoxItem& item, CRoomInfo& room, TaruvoLogImportResult& result) {
  const std::filesystem::path base = StoreFilePath(room.GetLogBase());
  const std::filesystem::path text = WithSuffix(base, ".DAT");
  const std::filesystem::path newText = WithSuffix(base, ".$T$");
  const std::filesystem::path newIndex = WithSuffix(base, ".$I$");
  const std::filesystem::path cache = WithSuffix(base, ".TARUVOUC");
  const std::filesystem::path newCache = WithSuffix(cache, ".$$$");
  RemoveQuietly(newIndex);
  if (!CopyDurably(LogFileOf(item.base, ".DAT"), newText, m_opener)) {
    result.messages.push_back(Failure{{}, room.name + std::u16string(kDatCannotCopy)});
    return;
  }
  StoreKillPoint("taruvo-log-text-copied");
  bool indexKept = false;
  if (pairMode) {
    const std::optional<std::string> image = ReadWholeFile(LogFileOf(item.base, ".IDX"));
    if (!image) {
      result.messages.push_back(Failure{{}, room.name + std::u16string(kIdxCannotCopy)});
    } else if (!IndexFitsText(*image, newText, room.threading != 0)) {
      result.messages.push_back(Failure{{}, room.name + std::u16string(kIdxDoesNotFit)});
    } else if (!WriteDurably(newIndex, *image, m_opener)) {
      result.messages.push_back(Failure{{}, room.name + std::u16string(kIdxCannotCopy)});
    } else {
      indexKept = true;
    }
  }
  StoreKillPoint("taruvo-log-index-copied");
  // The commit: from here on the copied log is the room's log. A crash
  // before it leaves both new files, which the room's load removes; after
  // it, a left $I$ is put in place by that load.
  if (!RenameDurably(newText, text)) {
    RemoveQuietly(newText);
    RemoveQuietly(newIndex);
    result.messages.push_back(Failure{{}, room.name + std::u16string(kDatCannotCopy)});
    return;
  }
  StoreKillPoint("taruvo-log-committed");
  if (indexKept) {
    (void)RenameDurably(newIndex, WithSuffix(base, ".IDX"));
    StoreKillPoint("taruvo-log-index-placed");
  }
  if (!pairMode) return;
  // The cache comes also without its index: the cache check after the
  // import frees what no record of the rebuilt index refers to, and a
  // record that does not read back under its article's key is rebuilt.
  const std::filesystem::path sourceCache = LogFileOf(item.base, ".TARUVOUC");
  std::error_code ec;
  if (!std::filesystem::exists(sourceCache, ec)) return;
  if (!CopyDurably(sourceCache, newCache, m_opener) || !RenameDurably(newCache, cache)) RemoveQuietly(newCache);
}

}  // namespace taruvo

// The import of another installation's mail logs: each chosen mailbox of a
// second data folder of this program, or each listed log file, becomes a
// new room here with a copy of its text log and, in pair mode, of its index
// and Unicode cache; afterwards the new rooms' caches are checked and
// rebuilt. One importer lives for one command and keeps the wizard's state.
//
// Copies go to names beside the room's files (LOG/L0000012.$T$, .$I$, the
// cache's .$$$), synced, and are renamed into place in the order the
// store's load recovers from, so that a crash leaves the new room empty or
// whole. A copied index that does not fit its text log is not kept: the
// room's load rebuilds it from the text, and no cache comes with it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "foundation/files/RawFile.h"
#include "migrate/CacheRebuild.h"
#include "migrate/TaruvoLogSource.h"
#include "store/files/StoreReport.h"

namespace taruvo {

class CRoomInfo;
class CRoomInfoArray;
class OldMailBoxImportHost;

// The messages of the copy, exactly as shown after the room's name.
inline constexpr std::u16string_view kDatCannotCopy = u" .DATファイルをコピーできません。";
inline constexpr std::u16string_view kIdxCannotCopy = u" .IDXファイルをコピーできません。";
inline constexpr std::u16string_view kIdxDoesNotFit =
    u" .IDXファイルが.DATファイルと合わないため、インデックスは.DATファイルから作り直します。";

struct TaruvoLogImportResult {
  std::vector<CRoomInfo*> rooms;  // every new room, in order (also those whose copy failed)
  std::vector<Failure> messages;
};

class CTaruvoLogImporter {
 public:
  // registry: the program's rooms; host: the mailbox tree and saving;
  // makeLock: the locks on source folders (none taken without one).
  CTaruvoLogImporter(CRoomInfoArray& registry, OldMailBoxImportHost& host, SourceFolderLockMaker makeLock);
  ~CTaruvoLogImporter();
  CTaruvoLogImporter(const CTaruvoLogImporter&) = delete;
  CTaruvoLogImporter& operator=(const CTaruvoLogImporter&) = delete;

  // For tests: how the copies are written (a disk that fails).
  void SetTargetOpener(RawFileOpener opener) { m_opener = std::move(opener); }

  // Takes the folder's lock and lists its mailboxes into the items; the
  // failure (not a data folder, a program running on it, a file that does
  // not read) leaves nothing held.
  Outcome OpenSource(const std::filesystem::path& folder);
  // Forgets every item and gives the source lock up.
  void Reset();
  bool SourceLocked() const { return m_sourceLock != nullptr; }

  // The listed files (one extension, as the mode wants) become items, all chosen.
  void AddListedFiles(std::span<const std::filesystem::path> files);
  // Chooses items by their positions in Items().
  void Choose(std::span<const size_t> positions);

  const std::vector<CTLIMailBoxItem>& Items() const { return m_items; }
  const std::vector<size_t>& Chosen() const { return m_chosen; }
  const std::filesystem::path& SourceFolder() const { return m_sourceFolder; }
  // 1: the text log, the index and the cache; 0: the text log only.
  bool pairMode = true;

  // Copies every chosen item into a new room.
  TaruvoLogImportResult ImportChosen();

 private:
  void ImportItem(const CTLIMailBoxItem& item, TaruvoLogImportResult& result);
  void CopyFiles(const CTLIMailBoxItem& item, CRoomInfo& room, TaruvoLogImportResult& result);

  CRoomInfoArray& m_registry;
  OldMailBoxImportHost& m_host;
  SourceFolderLockMaker m_makeLock;
  RawFileOpener m_opener;
  std::filesystem::path m_sourceFolder;
  std::unique_ptr<SourceFolderLock> m_sourceLock;
  std::vector<CTLIMailBoxItem> m_items;
  std::vector<size_t> m_chosen;
};

// The new rooms' caches after an import: checked (records that do not read
// back under their keys forgotten, dead space given back), then the missing
// records written. What the rooms' loads and stores had to tell (an index
// rebuilt from its text) is in the reports.
// completedRun is called when the run ends without an abort (the pending
// mark of a broken-off cache phase is cleared there).
RoomScanResult RebuildImportedCaches(std::span<CRoomInfo* const> rooms, CacheRebuildProgress& progress,
                                     std::function<void()> completedRun = {});

}  // namespace taruvo

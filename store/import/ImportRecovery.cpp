// Ending an import of the incoming queue that a crash cut short, from its
// journal (ImportJournal.h): a committed import has its queue files and
// fragment sets deleted, any other has the log and cache cut back.
#include <string>

#include "codec/fragment/CFragmentManager.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FolderSync.h"
#include "store/files/FileCutBack.h"
#include "store/files/ImportJournal.h"
#include "store/files/JournalText.h"
#include "store/files/QueueFileDeletion.h"
#include "store/files/QueueFolder.h"
#include "store/import/ImportServices.h"
#include "store/import/NewMailImport.h"
#include "store/room/CMailArticleData.h"

namespace taruvo {

namespace {

bool AllQueueFilesPresent(int folder, const ImportJournal& journal) {
  for (const QueueFileIdentity& file : journal.queueFiles) {
    QueueFileIdentity now;
    if (folder < 0 || !IdentifyQueueFile(folder, file.name, now) || !(now == file)) return false;
  }
  return true;
}

}  // namespace

void CMailArticleData::RecoverInterruptedImport(bool indexLoaded) {
  if (LoadFailed()) return;
  const std::filesystem::path path = NewMailImport(*this).ImportJournalPath();
  std::string text;
  if (!ReadJournalFile(path, text)) return;
  std::error_code ec;
  // A journal that does not read was cut short while its intent was being
  // written, before anything was appended.
  const std::optional<ImportJournal> journal = ParseImportJournal(text);
  const UniqueFd queue = OpenQueueFolder();
  bool committed = false;
  if (journal && journal->commit) {
    if (indexLoaded) {
      committed = !journal->records.empty();
      for (const ImportJournal::Record& listed : journal->records) {
        const MAILADDATA* record = FindRecordById(listed.id);
        if (record == nullptr || !ImportJournal::Matches(listed, *record)) {
          committed = false;
          break;
        }
      }
    } else {
      // Without an index only the queue can tell: files already deleted
      // mean the index had been saved, and the rebuild must find every
      // article in the log.
      committed = !AllQueueFilesPresent(queue.Get(), *journal);
    }
  }
  if (committed) {
    // Deletions that cannot be made durable keep the journal for the next load.
    if (queue.IsOpen() && !DeleteQueueFiles(queue.Get(), journal->queueFiles, {})) return;
    if (CFragmentManager* fragments = ImportFragmentManager(); fragments != nullptr) {
      for (const std::string& set : journal->fragmentSets) fragments->DeleteSetsByMid(set);
    }
  } else if (journal) {
    CutFileBack(GetTextFilePath(), journal->logLength);
    CutFileBack(GetUnicodeCachePath(), journal->cacheLength);
  }
  std::filesystem::remove(path, ec);
  (void)SyncFolder(path.parent_path());
}

}  // namespace taruvo

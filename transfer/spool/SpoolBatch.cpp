// Committing spool files together. Each step runs over the whole batch
// before the next begins, so that every file's write is under way before
// the first sync waits: the syncs of one step then wait for the disk about
// once, not once a file.
#include "transfer/spool/SpoolBatch.h"

#include <map>
#include <optional>

#include "store/files/SafeFileWrite.h"

namespace taruvo {

std::optional<size_t> SpoolBatch::Add(std::unique_ptr<SpoolFile> file, uint64_t bytes, std::optional<size_t> copyOf) {
  if (!file->WriteAll()) {
    if (copyOf) file->Discard();
    return std::nullopt;
  }
  m_bytes += bytes;
  m_entries.push_back(Entry{std::move(file), copyOf});
  return m_entries.size() - 1;
}

void SpoolBatch::MarkEntries(bool copies) {
  std::vector<Entry*> marked;
  for (Entry& entry : m_entries) {
    if (entry.copyOf.has_value() != copies) continue;
    if (copies && !m_entries[*entry.copyOf].sound) entry.sound = false;
    if (entry.sound) entry.sound = entry.file->MarkComplete();
    if (entry.sound) marked.push_back(&entry);
  }
  // One sync of each file system the marks lie on makes them all durable;
  // a file whose device is unknown is synced on its own.
  std::map<uint64_t, std::vector<Entry*>> byDevice;
  for (Entry* entry : marked) {
    if (const std::optional<uint64_t> device = entry->file->Device()) {
      byDevice[*device].push_back(entry);
    } else {
      entry->sound = entry->file->SyncMark();
    }
  }
  for (auto& [device, entries] : byDevice) {
    if (entries.front()->file->OverwritesInPlace()) {
      SyncInPlaceMarks(entries);
      continue;
    }
    const bool synced = entries.front()->file->SyncFileSystem();
    for (Entry* entry : entries) {
      entry->sound = synced;
      if (synced) entry->file->CloseMarked();
    }
  }
}

// A sync of the whole file system would also wait for whatever other
// programs left unwritten there (a build, a download), which can cost more
// than the batch itself. Where a rewritten byte stays where it was, the
// marks once on the disk need only one flush of its cache, which the last
// file's sync makes.
void SpoolBatch::SyncInPlaceMarks(const std::vector<Entry*>& entries) {
  std::vector<Entry*> waited;
  for (Entry* entry : entries) {
    if (!entry->file->WaitMarkWritten()) {
      entry->sound = false;
      continue;
    }
    waited.push_back(entry);
  }
  if (waited.empty()) return;
  const bool flushed = waited.back()->file->SyncMark();
  for (Entry* entry : waited) {
    entry->sound = flushed;
    if (flushed && entry != waited.back()) entry->file->CloseMarked();
  }
}

SpoolBatch::Committed SpoolBatch::Commit(const std::function<bool()>& beforeMarks) {
  Committed committed;
  if (m_entries.empty()) return committed;
  // What the files depend on goes first: its sync commits the file
  // system's journal with the new files in it (their write-back began as
  // they were added), so that their own syncs find little left to do.
  const bool depended = !beforeMarks || beforeMarks();
  for (Entry& entry : m_entries) entry.sound = entry.file->SyncBytes();
  // The names of the new files: their folder (one for a whole access) is
  // synced once.
  std::vector<std::filesystem::path> folders;
  for (const Entry& entry : m_entries) folders.push_back(entry.file->Path().parent_path());
  const bool named = SyncFolders(folders);
  if (!named || !depended) {
    for (Entry& entry : m_entries) entry.sound = false;
  }
  MarkEntries(false);
  MarkEntries(true);
  for (Entry& entry : m_entries) {
    if (entry.sound) {
      committed.completed.push_back(entry.file->Path());
    } else if (entry.copyOf) {
      // Only a copy: a half-made one would read as a mail that never came.
      committed.failedCopies.push_back(entry.file->Path());
      entry.file->Discard();
    } else {
      committed.failedMails.push_back(entry.file->Path());
    }
  }
  m_entries.clear();
  m_bytes = 0;
  return committed;
}

}  // namespace taruvo

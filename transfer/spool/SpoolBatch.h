// Received mails whose spool files are written whole but not yet durable,
// made complete together: the disk's waits come once a batch instead of
// once a mail. A mail is complete on the disk only once its batch is
// committed, so nothing may count on it before (the server told to delete
// it, the mail taken in).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "transfer/spool/SpoolFiles.h"

namespace taruvo {

class SpoolBatch {
 public:
  // A batch is committed once it holds this many files or bytes: few files
  // stay open, and a crash makes few mails come again.
  static constexpr size_t kMaxFiles = 256;
  static constexpr uint64_t kMaxBytes = uint64_t{32} << 20;

  // Takes a spool file whose bytes are all appended, and writes them.
  // copyOf: the entry of the mail this file copies a part of; it turns
  // complete only after that mail, and is removed when that mail fails.
  // The entry, or nullopt when the bytes could not be written (the file is
  // then closed: a mail keeps its "$", a copy is removed).
  std::optional<size_t> Add(std::unique_ptr<SpoolFile> file, uint64_t bytes,
                            std::optional<size_t> copyOf = std::nullopt);
  bool Full() const { return m_entries.size() >= kMaxFiles || m_bytes >= kMaxBytes; }
  bool Empty() const { return m_entries.empty(); }

  struct Committed {
    std::vector<std::filesystem::path> completed;  // in the order they were added
    std::vector<std::filesystem::path> failedMails;
    std::vector<std::filesystem::path> failedCopies;
  };
  // Runs beforeMarks (what the complete files depend on made durable),
  // syncs every file's bytes and their folder; then, when all of that
  // succeeded, turns each mail's "$" into "T" and syncs those, then the
  // same for the copies. A mail that fails keeps its "$"; a copy that fails
  // is removed. The batch is empty afterwards.
  Committed Commit(const std::function<bool()>& beforeMarks);

 private:
  struct Entry {
    std::unique_ptr<SpoolFile> file;
    std::optional<size_t> copyOf;
    bool sound = true;
  };
  // Marks and syncs the entries of one kind whose bytes (and mail) are sound.
  void MarkEntries(bool copies);
  // The marks of entries on one file system that overwrites in place.
  void SyncInPlaceMarks(const std::vector<Entry*>& entries);

  std::vector<Entry> m_entries;
  uint64_t m_bytes = 0;
};

}  // namespace taruvo

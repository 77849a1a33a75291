// Many files written beside their targets and put in place together, for a
// save of every attachment of a mail: each goes whole into a new sibling of
// its target (a name of the batch's claim on the folder, as a save of
// attachments) with no sync of its own, and Commit makes them all durable at
// once (one sync of their file system), renames each over its target and
// then syncs each folder once. A target is never replaced by a file whose
// bytes are not yet on disk, and the work grows with the number of files,
// not with one disk flush per file.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <vector>

#include "codec/textfile/SiblingClaim.h"
#include "codec/textfile/SiblingFileWrite.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FolderSync.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class SiblingWriteBatch {
 public:
  SiblingWriteBatch() = default;
  // Siblings never committed are removed: their targets stay as they were.
  ~SiblingWriteBatch();
  SiblingWriteBatch(const SiblingWriteBatch&) = delete;
  SiblingWriteBatch& operator=(const SiblingWriteBatch&) = delete;

  // As WriteThroughSibling, except that Replaced here means written whole
  // and waiting for Commit; the target is not touched yet.
  SiblingWriteResult Write(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                           Failure& failure);
  // Puts every waiting file in place, in the order written. One result per
  // Write that returned Replaced, in that order: whether its target now
  // holds it. What failed is appended to failures; a file that could not
  // be made durable replaces nothing.
  std::vector<bool> Commit(std::vector<Failure>& failures);

 private:
  struct Waiting {
    std::filesystem::path temporary;
    std::filesystem::path target;
  };
  std::vector<Waiting> m_waiting;
  // One flush for each folder written to, made before its first write so
  // that Commit hears of every write-back that failed since.
  std::map<std::filesystem::path, FileSystemFlush> m_flushes;
  // The batch's claim on each folder written to, held while files wait
  // there (given up at Commit, or after the waiting files at the end).
  std::map<std::filesystem::path, SiblingClaim> m_claims;
};

}  // namespace taruvo

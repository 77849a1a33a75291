// Files written beside their target and renamed into place.
#include "codec/textfile/SiblingFileWrite.h"

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "codec/textfile/CXXExclusiveFile.h"
#include "codec/textfile/SiblingClaim.h"
#include "platform/files/FileErrors.h"
#include "platform/files/RemoveQuietly.h"

namespace taruvo {

namespace {

// Only a name that is already taken (EEXIST) uses up another attempt; any other open error ends
// the search at once.
constexpr int kSiblingNameAttempts = 16;

// A bare tally that orders no other data between threads, so relaxed atomics are enough.
std::atomic<uint64_t> g_siblingSyncs{0};

}  // namespace

SiblingWriteResult WriteThroughSibling(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                                       Failure& failure) {
  // Lives until return, so the claim is dropped only after the temporary file has been renamed or
  // removed.
  SiblingClaim claim(target.parent_path(), SiblingKind::Save);
  std::filesystem::path temporary;
  const SiblingWriteResult written = WriteSiblingFile(target, write, SiblingSync::Now, claim, temporary, failure);
  // Nothing to clean up here: WriteSiblingFile leaves no temporary behind on these results.
  if (written != SiblingWriteResult::Replaced) return written;
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    RemoveQuietly(temporary);
    failure = Failure{target, kSiblingCannotCreate};
    return SiblingWriteResult::Failed;
  }
  return SiblingWriteResult::Replaced;
}

SiblingWriteResult WriteSiblingFile(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                                    SiblingSync sync, SiblingClaim& claim, std::filesystem::path& temporary,
                                    Failure& failure) {
  CXXExclusiveFile file;
  bool opened = false;
  // With no claim held the body never runs, and the unopened file is reported below as one that
  // cannot be created.
  for (int attempt = 0; attempt < kSiblingNameAttempts && !opened && claim.IsHeld(); ++attempt) {
    temporary = claim.NextPath();
    opened = file.Open(temporary);
    if (!opened && file.LastError() != EEXIST) break;
  }
  if (!opened) {
    failure = Failure{target, kSiblingCannotCreate};
    return SiblingWriteResult::Failed;
  }
  bool whole = false;
  try {
    whole = write(file);
    // Flush stands first so that it runs even when write returned false.
    if (sync == SiblingSync::Now) whole = file.Flush() && whole;
    file.Close();
  } catch (const CFileException& error) {
    // Close can raise again; caught here, it cannot skip the removal below or replace the first
    // error.
    try {
      file.Close();
    } catch (const CFileException&) {
      // Already failing; the partial file goes below.
    }
    RemoveQuietly(temporary);
    failure = Failure{error.GetFileName().empty() ? target : error.GetFileName(), kSiblingCannotReadWrite};
    return SiblingWriteResult::Failed;
  }
  if (!whole) {
    RemoveQuietly(temporary);
    return SiblingWriteResult::NotWhole;
  }
  // After SiblingSync::Later the bytes may not be on disk yet, so the caller must sync before
  // renaming.
  return SiblingWriteResult::Replaced;
}

uint64_t SiblingSyncCount() { return g_siblingSyncs.load(std::memory_order_relaxed); }

void CountSiblingSync() { g_siblingSyncs.fetch_add(1, std::memory_order_relaxed); }

}  // namespace taruvo

// Writing a file that replaces its target only once it is whole: the data
// goes into a new file beside the target (CXXExclusiveFile: O_EXCL,
// O_NOFOLLOW, 0600) under a name of the writer's claim on the folder
// (SiblingClaim), which is renamed over the target when the writer says it
// is complete and it was flushed, and removed otherwise. Saved attachments
// are written this way, and the text output where it cannot write its file
// without a name.
#pragma once

#include <filesystem>
#include <functional>

#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class SiblingClaim;

enum class SiblingWriteResult {
  Replaced,  // target now holds what write wrote
  NotWhole,  // write said the data is incomplete: target is as it was
  Failed,    // the file could not be made, written or renamed (failure says which)
  Kept,      // incomplete, but target did not exist: what was written stands there
};

// What a failure of a sibling write says after the path.
inline constexpr char16_t kSiblingCannotCreate[] = u" ファイルが作れません。";
inline constexpr char16_t kSiblingCannotReadWrite[] = u" ファイルの読み書きに失敗しました。";

// write fills the new file and returns whether it is whole; a file error it
// raises is caught here. The folder is claimed for this one file, as a save
// of attachments.
SiblingWriteResult WriteThroughSibling(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                                       Failure& failure);

// When the sibling's bytes are made durable: before WriteSiblingFile
// returns, or later by whoever renames it (SiblingWriteBatch, one sync for
// many files).
enum class SiblingSync { Now, Later };
// The first half of WriteThroughSibling: the whole new file, synced as
// asked and closed, at temporary (Replaced), a name of claim (which holds
// target's folder), but not yet renamed; a file that is not whole or failed
// is removed.
SiblingWriteResult WriteSiblingFile(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                                    SiblingSync sync, SiblingClaim& claim, std::filesystem::path& temporary,
                                    Failure& failure);

// The disk syncs sibling writes of this process asked for so far (a file
// written alone: one; a batch: one per file system and folder; every sync
// of a newly created file counts), so that a test can compare the work of
// saving many files with that of a few.
uint64_t SiblingSyncCount();
// Counts one more (the batch's syncs).
void CountSiblingSync();

}  // namespace taruvo

// The hidden work files a write puts beside the files it creates or
// replaces, and the clearing of those a killed writer left behind. A writer
// first claims the folder: a hidden claim file of its own, locked for as
// long as the writer runs (an open-file-description lock, so two writers in
// one process tell each other apart as two programs do), whose name carries
// a token that every work file of the writer repeats. A work file whose
// claim is gone, or no longer locked, has no live writer: the next writer
// of the same kind into that folder removes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace taruvo {

// Who writes: each kind's files have names of their own, and a writer
// clears only its own kind's leftovers.
enum class SiblingKind {
  Save,  // attachments saved (one, or a mail's all at once)
  Eml,   // the EML export
  Text,  // the text output that replaces a file
};

// One writer's claim on a folder. Made before the writer's first work file
// there; its names are valid until it is destroyed, which removes the claim
// (the caller has renamed or removed its work files by then).
class SiblingClaim {
 public:
  // Removes the leftovers of kind in folder (RemoveSiblingLeftovers), then
  // makes and locks this writer's claim file.
  SiblingClaim(const std::filesystem::path& folder, SiblingKind kind);
  ~SiblingClaim();
  SiblingClaim(const SiblingClaim&) = delete;
  SiblingClaim& operator=(const SiblingClaim&) = delete;

  // False when no claim file could be made: nothing can be created there.
  bool IsHeld() const { return m_fd >= 0; }
  // A name in the folder for one more work file of this writer: each call
  // another. Empty when the claim is not held.
  std::filesystem::path NextPath();

 private:
  std::filesystem::path m_folder;
  std::string m_stem;  // ".taruvo-eml-" and the token
  int m_fd = -1;
  uint32_t m_next = 0;
};

// Removes from folder what writers of kind left that no running writer
// owns: work files and claims of that kind's names whose claim is gone or
// unlocked, and the work files of the form every kind used before claims
// existed (".taruvo-save-" and 16 hexadecimal digits, ".tmp") once a day
// old, as no writer of theirs can be asked. Only those exact names, only
// regular files, and a link is never followed. The count removed.
size_t RemoveSiblingLeftovers(const std::filesystem::path& folder, SiblingKind kind);

}  // namespace taruvo

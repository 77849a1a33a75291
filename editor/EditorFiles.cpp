// Bounded reads through FileHandle; replacements through the store's safe write.
#include "editor/EditorFiles.h"

#include "platform/files/FileHandle.h"
#include "store/files/SafeFileWrite.h"

namespace taruvo {

// Reads a whole file into memory under a size limit, and hands draft writes on to
// ReplaceFileSafely.
FileReadResult ReadFileLimited(const std::filesystem::path& path, uint64_t limit, std::string& bytes) {
  bytes.clear();
  FileHandle file;
  if (!file.Open(path, FileHandle::Access::Read, FileHandle::kDenyNone, FileHandle::Creation::OpenExisting, true,
                 true)) {
    return FileReadResult::CannotOpen;
  }
  const std::optional<uint64_t> size = file.Size();
  if (!size) return FileReadResult::CannotOpen;
  // Checked before the resize, so that an oversized file costs no memory; a file of exactly limit
  // bytes is still read.
  if (*size > limit) return FileReadResult::TooLarge;
  bytes.resize(static_cast<size_t>(*size));
  const std::optional<size_t> read = file.Read(bytes.data(), bytes.size());
  if (!read) return FileReadResult::CannotOpen;
  // Cuts the buffer to what was read, in case that is less than the size.
  bytes.resize(*read);
  return FileReadResult::Read;
}

bool ReplaceDraftFile(const std::filesystem::path& path, std::string_view bytes) {
  return ReplaceFileSafely(path, bytes);
}

}  // namespace taruvo

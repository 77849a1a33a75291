#include "foundation/files/DiskFile.h"

#include <cerrno>

#include "foundation/files/CFileMode.h"
#include "foundation/files/SharedFileAccess.h"
#include "platform/files/FileHandle.h"

namespace taruvo {

namespace {

struct OpenPlan {
  FileHandle::Access access;
  unsigned deny;
  FileHandle::Creation creation;
};

OpenPlan PlanOpen(uint32_t mode) {
  const bool writable = (mode & CFileMode::modeAccessMask) != 0;
  OpenPlan plan{writable ? FileHandle::Access::ReadWrite : FileHandle::Access::Read, 0,
                FileHandle::Creation::OpenExisting};
  switch (mode & CFileMode::shareMask) {
    case CFileMode::shareDenyNone: plan.deny = FileHandle::kDenyNone; break;
    case CFileMode::shareDenyWrite: plan.deny = FileHandle::kDenyWrite; break;
    case CFileMode::shareDenyRead: plan.deny = FileHandle::kDenyRead; break;
    case CFileMode::shareExclusive: plan.deny = FileHandle::kDenyAll; break;
    default: plan.deny = writable ? FileHandle::kDenyAll : FileHandle::kDenyWrite; break;
  }
  // Only modeCreate makes a file: a writer that finds its file missing (a
  // room's log deleted behind its back) must not write into a new empty one.
  if ((mode & CFileMode::modeCreate) != 0) {
    plan.creation = (mode & CFileMode::modeNoTruncate) != 0 ? FileHandle::Creation::OpenAlways
                                                            : FileHandle::Creation::CreateAlways;
  }
  return plan;
}

class DiskFile final : public RawFile {
 public:
  explicit DiskFile(FileHandle handle) : m_handle(std::move(handle)) {}

  std::optional<uint32_t> ReadAt(uint64_t offset, void* buffer, uint32_t count) override {
    m_handle.Seek(offset);
    const std::optional<size_t> got = m_handle.Read(buffer, count);
    if (!got) return std::nullopt;
    return static_cast<uint32_t>(*got);
  }
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    m_handle.Seek(offset);
    return m_handle.Write(buffer, count);
  }
  std::optional<uint64_t> Size() override { return m_handle.Size(); }
  bool Resize(uint64_t length) override {
    m_handle.Seek(length);
    return m_handle.SetEnd(length);
  }
  bool Sync() override { return m_handle.Sync(); }
  void StartWriteBack() override { m_handle.StartWriteBack(); }
  bool ForgetWritten(uint64_t offset, uint64_t length) override { return m_handle.ForgetWritten(offset, length); }

 private:
  FileHandle m_handle;
};

}  // namespace

namespace {

std::unique_ptr<RawFile> OpenPlanned(const std::filesystem::path& path, uint32_t mode, const OpenPlan& plan,
                                     bool askOnSharing = true) {
  const bool followLinks = (mode & CFileMode::modeRegularFile) == 0;
  // A file whose content is read is a regular file (or a link to one): a
  // device at its name would read without end or as anything (/dev/zero,
  // /dev/urandom), so it is refused like a file that cannot be opened. Only
  // a write-only open takes a device, as CCFile's does (/dev/full).
  const bool regularOnly = (mode & CFileMode::modeAccessMask) != CFileMode::modeWrite ||
                           (mode & (CFileMode::modeRegularFile | CFileMode::modeOutsideFile)) != 0;
  FileHandle handle;
  bool prepared = false;
  for (;;) {
    const FileHandle::OpenResult result =
        handle.Open(path, plan.access, plan.deny, plan.creation, followLinks, regularOnly);
    if (result) break;
    // Nothing makes what is no regular file into one.
    if (result.osError == EINVAL) return nullptr;
    if (result.sharingViolation) {
      if (!askOnSharing || !PromptSharingViolation(path)) return nullptr;
      continue;
    }
    // One more try after making the path writable; this also creates a
    // missing folder for a read, which callers rely on. Nothing outside the
    // data folder is changed for a read.
    if (prepared || (mode & CFileMode::modeOutsideFile) != 0) return nullptr;
    prepared = true;
    (void)PrepareWritePath(path);
  }
  return std::make_unique<DiskFile>(std::move(handle));
}

}  // namespace

std::unique_ptr<RawFile> OpenDiskFile(const std::filesystem::path& path, uint32_t mode) {
  return OpenPlanned(path, mode, PlanOpen(mode));
}

std::unique_ptr<RawFile> OpenDiskFileWithoutAsking(const std::filesystem::path& path, uint32_t mode) {
  return OpenPlanned(path, mode, PlanOpen(mode), false);
}

std::unique_ptr<RawFile> OpenUnsharedDiskFile(const std::filesystem::path& path, uint32_t mode) {
  OpenPlan plan = PlanOpen(mode);
  plan.deny = FileHandle::kUnshared;
  return OpenPlanned(path, mode, plan);
}

}  // namespace taruvo

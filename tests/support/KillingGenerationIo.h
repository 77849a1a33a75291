// The real files and folder syncs of the two-generation containers, each
// step that changes the disk a kill point (tests/support/KillInChild.h):
// every open for writing, block written, file sync and folder sync. Install
// it with SetGenerationIo in the child a crash test kills.
#pragma once

#include <filesystem>
#include <memory>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/DiskFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/settings/GenerationFiles.h"
#include "tests/support/ForwardingRawFile.h"
#include "tests/support/KillInChild.h"

namespace taruvo::test {

// A disk file whose every write and sync is a kill point.
class KillingRawFile final : public ForwardingRawFile {
 public:
  using ForwardingRawFile::ForwardingRawFile;
  bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
    const bool ok = ForwardingRawFile::WriteAt(offset, buffer, count);
    KillAtChosenStep("write");
    return ok;
  }
  bool Sync() override {
    const bool ok = ForwardingRawFile::Sync();
    KillAtChosenStep("sync");
    return ok;
  }
};

class KillingGenerationIo final : public GenerationIo {
 public:
  std::unique_ptr<CXXFile> NewFile() override {
    return std::make_unique<CXXFile>(
        kFileBlockSize, [](const std::filesystem::path& path, uint32_t mode) -> std::unique_ptr<RawFile> {
          std::unique_ptr<RawFile> disk = OpenDiskFile(path, mode);
          if (disk == nullptr) return nullptr;
          if ((mode & CFileMode::modeAccessMask) != 0) KillAtChosenStep("open");
          return std::make_unique<KillingRawFile>(std::move(disk));
        });
  }
  bool SyncFolder(const std::filesystem::path& folder) override {
    const bool ok = GenerationIo::SyncFolder(folder);
    KillAtChosenStep("folder sync");
    return ok;
  }
};

}  // namespace taruvo::test

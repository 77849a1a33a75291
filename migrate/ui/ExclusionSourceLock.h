// The lock on another data folder's EXCL.DAT for the import from another
// installation: our own EXCL.DAT lock, taken once, whose file is deleted
// again on release when it had to be created.
#pragma once

#include "foundation/files/ExclusionFile.h"
#include "migrate/TaruvoLogSource.h"

namespace taruvo {

class ExclusionSourceLock final : public SourceFolderLock {
 public:
  ~ExclusionSourceLock() override { Release(); }
  Result Acquire(const std::filesystem::path& folder) override;
  void Release() override { m_file.Release(true); }

 private:
  ExclusionFile m_file;
};

}  // namespace taruvo

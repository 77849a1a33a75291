// The lock on another data folder's EXCL.DAT for the import from another
// installation: our own EXCL.DAT lock, taken once. An EXCL.DAT it had to
// create stays (holding "YES") when the lock is let go, as in any data
// folder the program has run on.
#pragma once

#include "foundation/files/ExclusionFile.h"
#include "migrate/TaruvoLogSource.h"

namespace taruvo {

class ExclusionSourceLock final : public SourceFolderLock {
 public:
  ~ExclusionSourceLock() override { Release(); }
  Result Acquire(const std::filesystem::path& folder) override;
  void Release() override { m_file.Release(); }

 private:
  ExclusionFile m_file;
};

}  // namespace taruvo

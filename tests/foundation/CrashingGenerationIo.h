// A GenerationIo for tests that counts every step of a commit that changes
// the disk (an open for writing, each block written, each file sync, each
// folder sync) and stops the commit after a chosen step: as a crash
// (SimulatedCrash, nothing reaches the disk afterwards) or as a failing
// disk (the write raises CFileException or the sync fails; opens are not
// counted then).
#pragma once

#include <cerrno>
#include <filesystem>
#include <set>

#include "foundation/CFileMode.h"
#include "foundation/CXXFile.h"
#include "foundation/GenerationFiles.h"
#include "platform/FileErrors.h"

namespace taruvo::test {

struct SimulatedCrash {};

class CrashingGenerationIo final : public GenerationIo {
 public:
  enum class Stop { Crash, DiskFull };

  // stopAfter: the 0-based step after which to stop; -1 never.
  explicit CrashingGenerationIo(int stopAfter = -1, Stop stop = Stop::Crash)
      : m_stopAfter(stopAfter), m_stop(stop), m_previous(SetGenerationIo(this)) {}
  ~CrashingGenerationIo() override { SetGenerationIo(m_previous); }

  std::unique_ptr<CXXFile> NewFile() override { return std::make_unique<File>(*this); }

  bool SyncFolder(const std::filesystem::path& folder) override {
    if (m_crashed) return true;
    const bool ok = GenerationIo::SyncFolder(folder);
    if (ok) m_newNames.clear();
    return !Step() && ok;
  }

  int Steps() const { return m_steps; }
  bool Crashed() const { return m_crashed; }

  // What a disk may hold after the crash at its worst: a file written since
  // its last sync lost its second half, a file created since its folder's
  // last sync is gone.
  void LoseUnsyncedData() {
    for (const std::filesystem::path& path : m_unsynced) {
      std::error_code ec;
      const auto size = std::filesystem::file_size(path, ec);
      if (!ec) std::filesystem::resize_file(path, size / 2, ec);
    }
    for (const std::filesystem::path& path : m_newNames) std::filesystem::remove(path);
  }

 private:
  class File final : public CXXFile {
   public:
    explicit File(CrashingGenerationIo& io) : CXXFile(65536), m_io(io) {}
    // Closes here, while the overrides below still stand in for the raw writes.
    ~File() override { CloseQuietly(); }

    bool Open(const std::filesystem::path& path, uint32_t mode, bool scramble = false) override {
      const bool writing = (mode & CFileMode::modeAccessMask) != 0;
      if (writing && m_io.m_crashed) return false;
      const bool existed = std::filesystem::exists(path);
      if (!CXXFile::Open(path, mode, scramble)) return false;
      if (writing) {
        m_io.m_unsynced.insert(path);
        if (!existed) m_io.m_newNames.insert(path);
        // A disk does not fill up on an open; only a crash stops here.
        if (m_io.m_stop == Stop::Crash) m_io.Step();
      }
      return true;
    }

   protected:
    void RawWrite(const void* buffer, uint32_t count) override {
      if (m_io.m_crashed) return;
      CXXFile::RawWrite(buffer, count);
      m_io.m_unsynced.insert(GetFilePath());
      if (m_io.Step()) throw CFileException(CFileException::diskFull, ENOSPC, GetFilePath());
    }
    void RawSetEnd(uint64_t length) override {
      if (!m_io.m_crashed) CXXFile::RawSetEnd(length);
    }
    bool RawSync() override {
      if (m_io.m_crashed) return true;
      const bool ok = CXXFile::RawSync();
      if (ok) m_io.m_unsynced.erase(GetFilePath());
      return !m_io.Step() && ok;
    }

   private:
    CrashingGenerationIo& m_io;
  };

  // True when the disk is to fail this step; a crash is thrown from here.
  bool Step() {
    if (m_steps++ != m_stopAfter) return false;
    if (m_stop == Stop::DiskFull) return true;
    m_crashed = true;
    throw SimulatedCrash{};
  }

  int m_steps = 0;
  const int m_stopAfter;
  const Stop m_stop;
  bool m_crashed = false;
  std::set<std::filesystem::path> m_unsynced;
  std::set<std::filesystem::path> m_newNames;
  GenerationIo* m_previous;
};

}  // namespace taruvo::test

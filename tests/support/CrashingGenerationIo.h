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

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/files/FileErrors.h"
#include "tests/support/ForwardingRawFile.h"

namespace taruvo::test {

struct SimulatedCrash {};

class CrashingGenerationIo final : public GenerationIo {
 public:
  enum class Stop { Crash, DiskFull };

  // stopAfter: the 0-based step after which to stop; -1 never.
  explicit CrashingGenerationIo(int stopAfter = -1, Stop stop = Stop::Crash)
      : m_stopAfter(stopAfter), m_stop(stop), m_previous(SetGenerationIo(this)) {}
  ~CrashingGenerationIo() override { SetGenerationIo(m_previous); }

  std::unique_ptr<CXXFile> NewFile() override {
    return std::make_unique<CXXFile>(kFileBlockSize, [this](const std::filesystem::path& path, uint32_t mode) {
      return OpenDisk(path, mode);
    });
  }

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
  // The disk under a commit's file: counts its steps, and after a crash
  // lets nothing more through.
  class Disk final : public ForwardingRawFile {
   public:
    Disk(std::unique_ptr<RawFile> inner, const std::filesystem::path& path, CrashingGenerationIo& io)
        : ForwardingRawFile(std::move(inner)), m_path(path), m_io(io) {}

    bool WriteAt(uint64_t offset, const void* buffer, uint32_t count) override {
      if (m_io.m_crashed) return true;
      if (!ForwardingRawFile::WriteAt(offset, buffer, count)) return false;
      m_io.m_unsynced.insert(m_path);
      if (m_io.Step()) throw CFileException(CFileException::diskFull, ENOSPC, m_path);
      return true;
    }
    bool Resize(uint64_t length) override { return m_io.m_crashed || ForwardingRawFile::Resize(length); }
    bool Sync() override {
      if (m_io.m_crashed) return true;
      const bool ok = ForwardingRawFile::Sync();
      if (ok) m_io.m_unsynced.erase(m_path);
      return !m_io.Step() && ok;
    }

   private:
    const std::filesystem::path m_path;
    CrashingGenerationIo& m_io;
  };

  std::unique_ptr<RawFile> OpenDisk(const std::filesystem::path& path, uint32_t mode) {
    const bool writing = (mode & CFileMode::modeAccessMask) != 0;
    if (writing && m_crashed) return nullptr;
    const bool existed = std::filesystem::exists(path);
    std::unique_ptr<RawFile> disk = OpenDiskFile(path, mode);
    if (disk == nullptr) return nullptr;
    if (writing) {
      m_unsynced.insert(path);
      if (!existed) m_newNames.insert(path);
      // A disk does not fill up on an open; only a crash stops here.
      if (m_stop == Stop::Crash) Step();
    }
    return std::make_unique<Disk>(std::move(disk), path, *this);
  }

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

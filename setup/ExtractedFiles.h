// The files of the payload as the installer writes them into its work
// folders, and the removal of those folders. Everything happens inside
// opened folders: names are plain, files are created new (never through a
// link, never over an existing file), and removal never follows a link.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/InterruptedUpdates.h"
#include "setup/PayloadEntries.h"
#include "setup/PayloadLocator.h"

namespace taruvo {

// True for what is run rather than read: an ELF image or a "#!" script,
// judged by the first bytes; such files are made executable (where the
// umask lets them be read).
bool IsProgramImage(std::string_view firstBytes);

// The bytes the user may still write to the volume of an opened folder
// (fstatvfs); 0 when it cannot be asked.
uint64_t FreeBytesIn(int folder);

// Writes each entry as a new file in an opened folder
// (O_CREAT | O_EXCL | O_NOFOLLOW) with its last-write time; an abandoned or
// failed entry's file is removed again. The names finished are kept in
// archive order. An entry larger than the volume's free space is refused
// before a byte of it is written.
class FolderEntrySink final : public PayloadSink {
 public:
  explicit FolderEntrySink(int folder) : m_folder(folder) {}
  ~FolderEntrySink() override;

  // Asked before each entry is begun; false fails it as a refusal of the
  // system would (tests inject failures and kills through it).
  void SetBeforeEach(std::function<bool()> hook) { m_beforeEach = std::move(hook); }
  // Where the free space is asked (FreeBytesIn the folder unless set), so
  // that a test can stand for a volume nearly full.
  void SetFreeSpace(std::function<uint64_t()> freeBytes) { m_freeBytes = std::move(freeBytes); }
  const std::vector<std::string>& Names() const { return m_names; }
  // True when the sink failed because of the payload rather than the
  // folder: a name twice, or a name longer than a file name here may be.
  bool RefusedADamagedEntry() const { return m_damaged; }
  // True when the sink failed because the volume is full: an entry larger
  // than its free space, or a write refused for space.
  bool RanOutOfSpace() const { return m_noSpace; }

  bool Begin(const std::u16string& name, uint64_t fileTime, uint32_t size) override;
  bool Write(std::string_view piece) override;
  bool Finish() override;
  void Abandon() override;

 private:
  int m_folder;
  std::function<bool()> m_beforeEach;
  std::function<uint64_t()> m_freeBytes;
  bool m_damaged = false;
  bool m_noSpace = false;
  int m_fd = -1;
  std::string m_name;
  uint64_t m_fileTime = 0;
  std::string m_head;  // the first bytes, to judge a program by
  std::vector<std::string> m_names;
};

// Every entry of the payload into folder (FolderEntrySink): the names
// written are added to names in archive order. ExtractPayloadEntries' result.
int ExtractPayloadInto(const PayloadSource& source, const LocatedPayload& payload, int folder,
                       std::vector<std::string>& names);

// Creates parent/(prefix + "$$TEMP$$n") for the first n of 0 to 99 that can
// be made (mode 0700). Its name, or empty when none could be made.
std::string CreateWorkFolder(int parent, std::string_view prefix = {});

// Removes every work folder in parent whose name is exactly prefix +
// "$$TEMP$$n".
void RemoveWorkFoldersOf(int parent, std::string_view prefix);

// True when a folder of the path is a work folder (by name).
bool LiesInWorkFolder(const std::filesystem::path& path);

}  // namespace taruvo

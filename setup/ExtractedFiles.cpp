// Writing extracted files and removing work folders.
#include "setup/ExtractedFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/OpenedFolder.h"
#include "platform/WideText.h"
#include "setup/PayloadFormat.h"

namespace taruvo {

namespace {

constexpr int kWorkFolderCount = 100;
constexpr std::string_view kWorkFolderPrefix = "$$TEMP$$";

bool WriteAllBytes(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(written));
  }
  return true;
}

void RemoveFilesIn(int folder) {
  for (const std::string& name : ListFolderNames(folder)) (void)unlinkat(folder, name.c_str(), 0);
}

}  // namespace

unsigned ExtractedFileMode(std::string_view bytes) {
  const bool program = bytes.starts_with("\x7f" "ELF") || bytes.starts_with("#!");
  return program ? 0755 : 0644;
}

bool WriteExtractedFile(int folder, const PayloadEntry& entry) {
  const std::string name = Utf16ToUtf8(entry.name);
  const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        ExtractedFileMode(entry.bytes));
  if (fd < 0) return false;
  bool written = WriteAllBytes(fd, entry.bytes);
  if (written) {
    // The time is kept as well as the file system can; a volume that cannot
    // store it does not stop the installation.
    const PayloadTime time = FromPayloadTime(entry.fileTime);
    const timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(time.seconds), static_cast<long>(time.nanoseconds)}};
    (void)futimens(fd, times);
  }
  written = close(fd) == 0 && written;
  if (!written) (void)unlinkat(folder, name.c_str(), 0);
  return written;
}

int ExtractPayloadInto(const PayloadSource& source, const LocatedPayload& payload, int folder,
                       std::vector<std::string>& names) {
  return ExtractPayloadEntries(source, payload.EntryStart(), payload.header.entrySize,
                               [folder, &names](const PayloadEntry& entry) {
                                 if (!WriteExtractedFile(folder, entry)) return false;
                                 names.push_back(Utf16ToUtf8(entry.name));
                                 return true;
                               });
}

std::string CreateWorkFolder(int parent) {
  for (int n = 0; n < kWorkFolderCount; ++n) {
    std::string name = std::string(kWorkFolderPrefix) + std::to_string(n);
    if (mkdirat(parent, name.c_str(), 0700) == 0) return name;
  }
  return {};
}

void RemoveWorkFolder(int parent, const std::string& name) {
  const UniqueFd folder = OpenSubfolder(parent, name.c_str());
  if (!folder.IsOpen()) return;
  for (const std::string& entry : ListFolderNames(folder.Get())) {
    if (unlinkat(folder.Get(), entry.c_str(), 0) == 0 || errno != EISDIR) continue;
    const UniqueFd sub = OpenSubfolder(folder.Get(), entry.c_str());
    if (sub.IsOpen()) RemoveFilesIn(sub.Get());
    (void)unlinkat(folder.Get(), entry.c_str(), AT_REMOVEDIR);
  }
  (void)unlinkat(parent, name.c_str(), AT_REMOVEDIR);
}

bool IsWorkFolderName(std::string_view name) {
  if (!name.starts_with(kWorkFolderPrefix) || name.size() == kWorkFolderPrefix.size()) return false;
  for (const char c : name.substr(kWorkFolderPrefix.size())) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace taruvo

// Work folders: the name registry, and deletion through opened directory
// handles so that a symbolic link planted in a work folder (or in place of
// one) never leads the deletion outside the data folder.
#include "foundation/files/CTemporaryFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <vector>

#include "foundation/text/NumberText.h"
#include "platform/text/AsciiCase.h"
#include "platform/files/OpenedFolder.h"

namespace taruvo {

namespace {

constexpr std::string_view kPrefix = "$$TEMP$$";
constexpr int kMaxNumber = 99999;

// Names reserved by living objects. Objects are made on the user-interface
// thread, but a lock costs nothing here.
std::mutex g_registryMutex;
std::vector<const CTemporaryFolder*> g_registry;

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  return EqualsAsciiNoCase(a, b);
}

bool NameReserved(const std::string& name) {
  return std::any_of(g_registry.begin(), g_registry.end(), [&](const CTemporaryFolder* f) {
    return SameNameIgnoringCase(f->GetName(), name);
  });
}

std::string NameFor(int number) { return std::string(kPrefix) + PaddedString(number, 5); }

UniqueFd OpenFolder(const std::filesystem::path& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// Files in a read-only folder cannot be deleted; the folder is ours, so its
// owner may always write to it.
void MakeWritable(int folder) {
  struct stat st {};
  if (fstat(folder, &st) == 0 && (st.st_mode & S_IRWXU) != S_IRWXU) {
    fchmod(folder, (st.st_mode & 07777) | S_IRWXU);
  }
}

void DeleteFilesIn(int dataFolder, const char* name) {
  const UniqueFd folder = OpenSubfolder(dataFolder, name);
  if (!folder.IsOpen()) return;
  MakeWritable(folder.Get());
  for (const std::string& entry : ListFolderNames(folder.Get())) {
    struct stat st {};
    // Every entry but a subfolder goes; a symbolic link is removed itself,
    // never what it points to (unlinkat does not follow it).
    if (fstatat(folder.Get(), entry.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISDIR(st.st_mode)) {
      unlinkat(folder.Get(), entry.c_str(), 0);
    }
  }
}

void RemoveFolderIn(int dataFolder, const char* name) {
  DeleteFilesIn(dataFolder, name);
  // Removes only an empty real folder: a symbolic link gives ENOTDIR.
  unlinkat(dataFolder, name, AT_REMOVEDIR);
}

}  // namespace

CTemporaryFolder::CTemporaryFolder(std::filesystem::path dataFolder)
    : m_dataFolder(std::move(dataFolder)) {
  std::lock_guard lock(g_registryMutex);
  for (int n = 1; n <= kMaxNumber; ++n) {
    std::string name = NameFor(n);
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(m_dataFolder / name, ec))) continue;
    if (NameReserved(name)) continue;
    m_name = std::move(name);
    m_registered = true;
    g_registry.push_back(this);
    return;
  }
  m_name = std::string(kPrefix) + "ZZZZZ";
}

CTemporaryFolder::~CTemporaryFolder() {
  if (m_registered && m_made) Remove();
  std::lock_guard lock(g_registryMutex);
  std::erase(g_registry, this);
}

bool CTemporaryFolder::Create() {
  if (m_created) return true;
  m_created = true;
  // mkdir never reuses what is there and never follows a link in the
  // folder's place.
  m_made = mkdir(GetPath().c_str(), 0700) == 0;
  return m_made;
}

void CTemporaryFolder::DeleteFiles(const std::filesystem::path& dataFolder,
                                   const std::string& name) {
  const UniqueFd data = OpenFolder(dataFolder);
  if (data.IsOpen()) DeleteFilesIn(data.Get(), name.c_str());
}

void CTemporaryFolder::Empty() {
  if (m_registered && m_made) DeleteFiles(m_dataFolder, m_name);
}

void CTemporaryFolder::Remove() {
  // An unregistered object's name, or a name whose folder this object could
  // not make, may belong to someone else's folder.
  if (!m_registered || !m_made) return;
  const UniqueFd data = OpenFolder(m_dataFolder);
  if (data.IsOpen()) RemoveFolderIn(data.Get(), m_name.c_str());
}

void SweepTemporaryFolders(const std::filesystem::path& dataFolder) {
  const UniqueFd data = OpenFolder(dataFolder);
  if (!data.IsOpen()) return;
  for (const std::string& name : ListFolderNames(data.Get())) {
    if (name.starts_with(kPrefix)) RemoveFolderIn(data.Get(), name.c_str());
  }
}

}  // namespace taruvo

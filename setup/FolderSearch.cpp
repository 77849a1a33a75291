// One step of the folder search: list, push subfolders, note a find.
#include "setup/FolderSearch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "setup/ExtractedFiles.h"

namespace taruvo {

namespace {

enum class EntryKind { Folder, File, Other };

EntryKind KindOf(int folder, const dirent& entry) {
  switch (entry.d_type) {
    case DT_DIR: return EntryKind::Folder;
    case DT_REG: return EntryKind::File;
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;
  }
  // Some file systems do not say in the listing; ask without following links.
  struct stat info {};
  if (fstatat(folder, entry.d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Other;
  if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
  return S_ISREG(info.st_mode) ? EntryKind::File : EntryKind::Other;
}

bool IsDotName(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

// Calls visit(entry, kind) for every entry but "." and ".."; false when the
// folder cannot be opened as a folder (or, unless followLink, is a link).
template <typename Visit>
bool ListFolder(const std::string& path, bool followLink, Visit visit) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd < 0) return false;
  DIR* dir = fdopendir(fd);
  if (dir == nullptr) {
    close(fd);
    return false;
  }
  bool more = true;
  while (more) {
    const dirent* entry = readdir(dir);
    if (entry == nullptr) break;
    if (!IsDotName(entry->d_name)) more = visit(*entry, KindOf(fd, *entry));
  }
  closedir(dir);
  return true;
}

}  // namespace

bool IsProgramFileName(std::string_view name) {
  if (name.size() != kProgramFileName.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'A' && name[i] <= 'Z' ? static_cast<char>(name[i] - 'A' + 'a') : name[i];
    if (c != kProgramFileName[i]) return false;
  }
  return true;
}

bool HoldsProgramFile(const std::filesystem::path& folder) {
  bool found = false;
  (void)ListFolder(folder.string(), true, [&found](const dirent& entry, EntryKind kind) {
    found = kind == EntryKind::File && IsProgramFileName(entry.d_name);
    return !found;
  });
  return found;
}

void FolderSearch::Seed(const std::vector<std::filesystem::path>& roots) {
  Clear();
  for (auto root = roots.rbegin(); root != roots.rend(); ++root) {
    // A root in a work folder (a volume mounted there) is no place to look
    // for an installation either.
    if (LiesInWorkFolder(*root)) continue;
    m_stack.push_back(root->string());
    m_roots.insert(root->string());
  }
  m_state = m_stack.empty() ? State::Finished : State::Running;
}

FolderSearch::State FolderSearch::Step() {
  if (m_state != State::Running) return m_state;
  if (m_stack.empty()) return m_state = State::Finished;
  const std::string folder = std::move(m_stack.back());
  m_stack.pop_back();
  const std::string prefix = folder.ends_with('/') ? folder : folder + '/';
  bool holdsProgram = false;
  (void)ListFolder(folder, false, [&](const dirent& entry, EntryKind kind) {
    if (kind == EntryKind::File) {
      holdsProgram = holdsProgram || IsProgramFileName(entry.d_name);
      return true;
    }
    // The installer's own work folders hold copies of an installation (the
    // new files being made ready, or the old ones kept until an update
    // stands); offering one would update a copy and leave the real folder.
    if (kind != EntryKind::Folder || IsWorkFolderName(entry.d_name)) return true;
    std::string sub = prefix + entry.d_name;
    if (m_roots.contains(sub)) return true;
    if (m_stack.size() >= m_maxFolders) {
      m_state = State::StackFull;
      return false;
    }
    m_stack.push_back(std::move(sub));
    return true;
  });
  if (holdsProgram) m_finds.insert(folder);
  if (m_state == State::Running && m_stack.empty()) m_state = State::Finished;
  return m_state;
}

FolderSearch::State FolderSearch::Run(size_t count) {
  for (size_t i = 0; i < count && m_state == State::Running; ++i) (void)Step();
  return m_state;
}

void FolderSearch::Clear() {
  std::vector<std::string>().swap(m_stack);
  m_roots.clear();
  m_finds.clear();
  m_state = State::Finished;
}

}  // namespace taruvo

// Copies and deletions work on opened folders (openat, unlinkat with
// O_NOFOLLOW), so a symbolic link placed in the data folder or among the
// recovery points never leads them elsewhere.
#include "appcore/settings/RecoveryPoints.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "foundation/files/ExclusionFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/text/NumberText.h"
#include "platform/files/OpenedFolder.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

UniqueFd OpenFolder(const fs::path& path) {
  return UniqueFd(open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// A real folder (not a link), created 0700 when missing.
UniqueFd MakeFolderAt(int parent, const char* name) {
  mkdirat(parent, name, 0700);
  return OpenSubfolder(parent, name);
}

void CopyFileAt(int fromFolder, int toFolder, const std::string& name) {
  // Not blocking on the open: a pipe under a settings file's name would
  // hold the exit for good.
  UniqueFd from(openat(fromFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat st {};
  if (!from.IsOpen() || fstat(from.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  // A file longer than any settings file the program reads (a damaged one
  // kept aside at its size) is of no use in a recovery point, and copies of
  // it at every exit would fill the disk.
  if (static_cast<uint64_t>(st.st_size) > kMaxGenerationFileBytes) return;
  const mode_t mode = st.st_mode & 0600;
  const std::string temp = "." + name + ".copying";
  unlinkat(toFolder, temp.c_str(), 0);
  UniqueFd to(openat(toFolder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  if (!to.IsOpen()) return;
  fchmod(to.Get(), mode);  // the umask may have taken bits the original has
  char buffer[65536];
  bool ok = true;
  for (;;) {
    ssize_t got = read(from.Get(), buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0 || write(to.Get(), buffer, static_cast<size_t>(got)) != got) {
      ok = false;
      break;
    }
  }
  if (ok && fsync(to.Get()) == 0 && renameat(toFolder, temp.c_str(), toFolder, name.c_str()) == 0) return;
  unlinkat(toFolder, temp.c_str(), 0);
}

// The days of a month as recovery points date their folders: February has
// 29 days in every year divisible by four (names written by any
// installation stay dated alike).
int PointDaysInMonth(int year, int month) {
  return month == 2 && year % 4 == 0 ? 29 : DaysInMonth(year, month);
}

// The date of a recovery point's name: eight digits, then the end or a dot.
bool DateOfName(const std::string& name, int& year, int& month, int& day) {
  if (name.size() < 8 || !IsAllDigits(std::string_view(name).substr(0, 8))) return false;
  if (name.size() > 8 && name[8] != '.') return false;
  year = std::stoi(name.substr(0, 4));
  month = std::stoi(name.substr(4, 2));
  day = std::stoi(name.substr(6, 2));
  return year >= 1970 && year <= 3000 && month >= 1 && month <= 12 && day >= 1 && day <= PointDaysInMonth(year, month);
}

std::string DateName(int year, int month, int day) {
  char text[40];  // room for any int the fields may hold
  std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
  return text;
}

// Deletes the files directly inside, then the folder if it is empty.
void RemovePoint(int root, const std::string& name) {
  UniqueFd folder = OpenSubfolder(root, name.c_str());
  if (!folder.IsOpen()) return;
  for (const std::string& entry : ListFolderNames(folder.Get())) unlinkat(folder.Get(), entry.c_str(), 0);
  unlinkat(root, name.c_str(), AT_REMOVEDIR);
}

}  // namespace

bool IsSettingsFileName(std::string_view name) {
  size_t dot = name.find('.');
  if (dot == std::string_view::npos) return false;
  std::string_view ext = name.substr(dot, 4);
  if (ext.size() != 4) return false;
  std::string upper(ext);
  for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
  return upper == ".DAT" || upper == ".DAB";
}

void CopySettingsFiles(const fs::path& dataFolder, const fs::path& destination) {
  UniqueFd data = OpenFolder(dataFolder);
  if (!data.IsOpen()) return;
  mkdir(destination.c_str(), 0700);
  UniqueFd target = OpenFolder(destination);
  if (!target.IsOpen()) return;
  // EXCL.DAT is the run's lock, no setting: a copy would only look like
  // one (its lock is advisory here, so the copy would succeed).
  for (const std::string& name : ListFolderNames(data.Get()))
    if (IsSettingsFileName(name) && name != kExclusionFileName) CopyFileAt(data.Get(), target.Get(), name);
}

void WriteRecoveryPoint(const fs::path& dataFolder, bool enabled, int generations, std::time_t now) {
  UniqueFd data = OpenFolder(dataFolder);
  if (!data.IsOpen()) return;
  UniqueFd root = MakeFolderAt(data.Get(), kRecoverPointsFolder);
  if (!root.IsOpen()) return;
  std::tm local{};
  localtime_r(&now, &local);
  const std::string today = DateName(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  if (enabled) CopySettingsFiles(dataFolder, dataFolder / kRecoverPointsFolder / today);

  std::vector<std::string> points;
  for (const std::string& name : ListFolderNames(root.Get())) {
    struct stat st {};
    if (fstatat(root.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) continue;
    int year, month, day;
    if (!DateOfName(name, year, month, day)) continue;
    const std::string date = name.substr(0, 8);
    // A point dated later than today is no generation while points are
    // kept; switched off, every dated folder goes, today's too.
    if (enabled && date > today) continue;
    points.push_back(name);
  }
  // Names begin with the date: newest first, today's (just written) ahead of
  // the older generations it keeps.
  std::sort(points.begin(), points.end(), std::greater<>());
  // Today's and the generations before it; a count below none keeps none.
  const int64_t count = enabled ? std::max<int64_t>(int64_t{generations} + 1, 0) : 0;
  const size_t keep = static_cast<size_t>(count);
  for (size_t i = keep; i < points.size(); ++i) RemovePoint(root.Get(), points[i]);
}

}  // namespace taruvo

// Claims on folders written to, and the removal of what killed writers left.
#include "codec/textfile/SiblingClaim.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <map>
#include <random>
#include <string_view>
#include <vector>

#include "platform/files/OpenedFolder.h"

namespace taruvo {

namespace {

constexpr size_t kTokenDigits = 16;
constexpr size_t kNumberDigits = 8;
constexpr std::string_view kWorkSuffix = ".tmp";
constexpr std::string_view kClaimSuffix = ".lock";
// What every kind wrote before claims existed, unowned by any claim.
constexpr std::string_view kUnclaimedPrefix = ".taruvo-save-";
// How old such a file must be before it counts as left behind: a writer of
// an earlier version may still be running, and none took longer than this.
constexpr time_t kUnclaimedAge = 24 * 60 * 60;
constexpr int kClaimAttempts = 16;

std::string_view KindPrefix(SiblingKind kind) {
  switch (kind) {
    case SiblingKind::Save: return ".taruvo-save-";
    case SiblingKind::Eml: return ".taruvo-eml-";
    case SiblingKind::Text: return ".taruvo-text-";
  }
  return ".taruvo-save-";
}

bool IsLowerHex(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

std::string Hex(uint64_t value, size_t digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text(digits, '0');
  for (size_t i = digits; i-- > 0; value >>= 4) text[i] = kHex[value & 15];
  return text;
}

// Drawn afresh for every claim, never from a generator's state, which a
// forked process would share with the one it was forked from.
std::string NewToken() {
  std::random_device source;
  const uint64_t value = (uint64_t{source()} << 32) ^ source();
  return Hex(value, kTokenDigits);
}

// What a name in the folder is to a writer of one kind.
struct SiblingName {
  enum class Type { Other, Claim, Work, Unclaimed } type = Type::Other;
  std::string token;  // of a claim or a work file
};

SiblingName ParseSiblingName(std::string_view name, std::string_view prefix) {
  SiblingName parsed;
  if (name.starts_with(kUnclaimedPrefix) && name.size() == kUnclaimedPrefix.size() + kTokenDigits + kWorkSuffix.size() &&
      name.ends_with(kWorkSuffix) && IsLowerHex(name.substr(kUnclaimedPrefix.size(), kTokenDigits))) {
    parsed.type = SiblingName::Type::Unclaimed;
    return parsed;
  }
  if (!name.starts_with(prefix)) return parsed;
  std::string_view rest = name.substr(prefix.size());
  if (rest.size() < kTokenDigits || !IsLowerHex(rest.substr(0, kTokenDigits))) return parsed;
  const std::string_view token = rest.substr(0, kTokenDigits);
  rest.remove_prefix(kTokenDigits);
  if (rest == kClaimSuffix) {
    parsed.type = SiblingName::Type::Claim;
  } else if (rest.size() == 1 + kNumberDigits + kWorkSuffix.size() && rest[0] == '-' &&
             IsLowerHex(rest.substr(1, kNumberDigits)) && rest.ends_with(kWorkSuffix)) {
    parsed.type = SiblingName::Type::Work;
  } else {
    return parsed;
  }
  parsed.token = std::string(token);
  return parsed;
}

bool LockWhole(int fd, short type) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether the name in the folder is still the file open at fd.
bool NamesOpenFile(int folder, const std::string& name, int fd) {
  struct stat opened {};
  struct stat named {};
  return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         SameFile(opened, named);
}

// Removes the name when it is a regular file (whatever else stands there,
// a link included, stays), and with olderThan only one changed before it.
bool RemoveRegular(int folder, const std::string& name, time_t olderThan = 0) {
  struct stat info {};
  if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) return false;
  if (olderThan != 0 && info.st_mtime >= olderThan) return false;
  return ::unlinkat(folder, name.c_str(), 0) == 0;
}

// A claim's state as a sweep finds it.
enum class ClaimState {
  Live,     // locked by a writer, or cannot be told: its files stay
  Gone,     // no claim under the name: its work files have no writer
  Orphan,   // a claim nobody holds: locked now by the sweep, which removes it
};

// The claim's state; for an orphan, fd is the claim opened and locked by
// the sweep (the caller closes it), else -1.
ClaimState JudgeClaim(int folder, const std::string& name, int& fd) {
  fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ClaimState::Gone : ClaimState::Live;
  struct stat info {};
  // A writer holds its claim with a write lock: a read lock is refused
  // while it runs. One that cannot be asked (no locks there) keeps its files.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || !LockWhole(fd, F_RDLCK)) {
    ::close(fd);
    fd = -1;
    return ClaimState::Live;
  }
  return ClaimState::Orphan;
}

}  // namespace

size_t RemoveSiblingLeftovers(const std::filesystem::path& folder, SiblingKind kind) {
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) return 0;
  const std::string_view prefix = KindPrefix(kind);
  std::map<std::string, std::vector<std::string>> workByToken;
  std::vector<std::string> unclaimed;
  for (std::string& name : ListFolderNames(dir.Get())) {
    const SiblingName parsed = ParseSiblingName(name, prefix);
    switch (parsed.type) {
      case SiblingName::Type::Work: workByToken[parsed.token].push_back(std::move(name)); break;
      case SiblingName::Type::Claim: workByToken[parsed.token]; break;
      case SiblingName::Type::Unclaimed: unclaimed.push_back(std::move(name)); break;
      case SiblingName::Type::Other: break;
    }
  }
  size_t removed = 0;
  for (const auto& [token, work] : workByToken) {
    const std::string claim = std::string(prefix) + token + std::string(kClaimSuffix);
    int lockedFd = -1;
    const ClaimState state = JudgeClaim(dir.Get(), claim, lockedFd);
    const UniqueFd held(lockedFd);
    if (state == ClaimState::Live) continue;
    for (const std::string& name : work) removed += RemoveRegular(dir.Get(), name) ? 1 : 0;
    // The claim goes last, and only the file the sweep locked: while it
    // stands locked no writer can take the token over.
    if (state == ClaimState::Orphan && NamesOpenFile(dir.Get(), claim, held.Get()) &&
        ::unlinkat(dir.Get(), claim.c_str(), 0) == 0) {
      ++removed;
    }
  }
  const time_t before = std::time(nullptr) - kUnclaimedAge;
  for (const std::string& name : unclaimed) removed += RemoveRegular(dir.Get(), name, before) ? 1 : 0;
  return removed;
}

SiblingClaim::SiblingClaim(const std::filesystem::path& folder, SiblingKind kind) : m_folder(folder) {
  (void)RemoveSiblingLeftovers(folder, kind);
  const UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.IsOpen()) return;
  for (int attempt = 0; attempt < kClaimAttempts && m_fd < 0; ++attempt) {
    const std::string stem = std::string(KindPrefix(kind)) + NewToken();
    const std::string name = stem + std::string(kClaimSuffix);
    const int fd = ::openat(dir.Get(), name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    // A sweep that found the new claim before it was locked holds it now
    // and removes it; another token is taken. A file system without locks
    // leaves the claim unlocked, and a sweep there cannot lock it either.
    const bool locked = LockWhole(fd, F_WRLCK);
    const bool conflict = !locked && (errno == EAGAIN || errno == EACCES);
    if (conflict || !NamesOpenFile(dir.Get(), name, fd)) {
      ::close(fd);
      continue;
    }
    m_fd = fd;
    m_stem = stem;
  }
}

SiblingClaim::~SiblingClaim() {
  if (m_fd < 0) return;
  const UniqueFd dir(::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  const std::string name = m_stem + std::string(kClaimSuffix);
  if (dir.IsOpen() && NamesOpenFile(dir.Get(), name, m_fd)) (void)::unlinkat(dir.Get(), name.c_str(), 0);
  // Closing drops the lock, after the name is gone.
  ::close(m_fd);
}

std::filesystem::path SiblingClaim::NextPath() {
  if (m_fd < 0) return {};
  return m_folder / (m_stem + "-" + Hex(m_next++, kNumberDigits) + std::string(kWorkSuffix));
}

}  // namespace taruvo

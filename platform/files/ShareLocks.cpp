#include "platform/files/ShareLocks.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace taruvo {

namespace {

// One byte per fact about an open, each held as a shared lock by every open
// it applies to. Offsets this high are never data: no file system stores a
// file this long.
constexpr off_t kLockBase = INT64_MAX - 255;
enum Slot : off_t { kReading = 0, kWriting = 1, kDeniesRead = 2, kDeniesWrite = 3, kSlotCount = 4 };

struct flock Region(short type, off_t slot, off_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockBase + slot;
  lock.l_len = length;
  lock.l_pid = 0;
  return lock;
}

bool Unsupported(int err) { return err == EINVAL || err == ENOLCK || err == EOPNOTSUPP; }

enum class Probe { Free, Held, Error, NoLocks };

// Whether an open other than this descriptor's holds the slot. An exclusive
// probe is met by any shared lock of another open description, never by our own.
Probe Held(int fd, off_t slot) {
  struct flock lock = Region(F_WRLCK, slot, 1);
  if (fcntl(fd, F_OFD_GETLK, &lock) != 0) return Unsupported(errno) ? Probe::NoLocks : Probe::Error;
  return lock.l_type == F_UNLCK ? Probe::Free : Probe::Held;
}

// The slots whose holders this open cannot live with.
Probe AnyConflict(int fd, bool reads, bool writes, unsigned deny) {
  const bool deniesRead = (deny & 1) != 0;
  const bool deniesWrite = (deny & 2) != 0;
  const std::initializer_list<std::pair<bool, off_t>> checks = {
      {reads, kDeniesRead}, {writes, kDeniesWrite}, {deniesRead, kReading}, {deniesWrite, kWriting}};
  for (const auto& [applies, slot] : checks) {
    if (!applies) continue;
    const Probe probe = Held(fd, slot);
    if (probe != Probe::Free) return probe;
  }
  return Probe::Free;
}

void ReleaseAll(int fd) {
  struct flock lock = Region(F_UNLCK, 0, kSlotCount);
  fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace

ShareLockResult TakeShareLocks(int fd, bool reads, bool writes, unsigned deny) {
  // Checking before taking keeps a refused open from briefly blocking others.
  switch (AnyConflict(fd, reads, writes, deny)) {
    case Probe::Free: break;
    case Probe::Held: return ShareLockResult::Conflict;
    case Probe::NoLocks: return ShareLockResult::Taken;
    case Probe::Error: return ShareLockResult::Failed;
  }
  const std::initializer_list<std::pair<bool, off_t>> takes = {
      {reads, kReading}, {writes, kWriting}, {(deny & 1) != 0, kDeniesRead}, {(deny & 2) != 0, kDeniesWrite}};
  for (const auto& [applies, slot] : takes) {
    if (!applies) continue;
    struct flock lock = Region(F_RDLCK, slot, 1);
    if (fcntl(fd, F_OFD_SETLK, &lock) == 0) continue;
    const int err = errno;
    ReleaseAll(fd);
    if (Unsupported(err)) return ShareLockResult::Taken;
    if (err == EAGAIN || err == EACCES) return ShareLockResult::Conflict;
    errno = err;
    return ShareLockResult::Failed;
  }
  // Two opens racing through the first check both see each other here; both
  // give way, and the retry prompt sorts it out.
  const Probe after = AnyConflict(fd, reads, writes, deny);
  if (after == Probe::Free || after == Probe::NoLocks) return ShareLockResult::Taken;
  const int err = errno;
  ReleaseAll(fd);
  if (after == Probe::Held) return ShareLockResult::Conflict;
  errno = err;
  return ShareLockResult::Failed;
}

}  // namespace taruvo

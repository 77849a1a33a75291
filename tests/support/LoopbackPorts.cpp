// Ports on 127.0.0.1 for the servers that tests start themselves.
#include "tests/support/LoopbackPorts.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <string>

namespace taruvo::test {
namespace {

// The first port the kernel hands to outgoing connections; Linux's default
// when the setting cannot be read.
uint16_t EphemeralPortsStart() {
  std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
  unsigned low = 0;
  if (range >> low && low > 2048 && low <= 65535) return static_cast<uint16_t>(low);
  return 32768;
}

bool PortBinds(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

constexpr int kTaken = -1;
constexpr int kUnlockable = -2;

// Holds the port's lock file open for the rest of the process; the kernel
// drops the lock when the process ends, however it ends. Without a usable
// lock folder the bind check alone decides.
// A lock is taken before the bind check, so that two processes never both
// pass the check for one port.
int ReservePort(uint16_t port) {
  static const std::string folder = [] {
    const std::string path = "/tmp/taruvo-test-ports";
    ::mkdir(path.c_str(), 01777);
    ::chmod(path.c_str(), 01777);
    return path;
  }();
  const std::string file = folder + "/" + std::to_string(port);
  // Read-only is enough for a lock, and works for a file another user made.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return kUnlockable;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return kTaken;
  }
  return fd;
}

}  // namespace

uint16_t FreeLoopbackPort() {
  const unsigned high = EphemeralPortsStart();
  const unsigned low = high > 22000 ? high - 20000 : 1024;
  static std::mt19937 random(std::random_device{}() ^ static_cast<unsigned>(::getpid()));
  std::uniform_int_distribution<unsigned> pick(low, high - 1);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const auto port = static_cast<uint16_t>(pick(random));
    const int lock = ReservePort(port);
    if (lock == kTaken) continue;
    if (PortBinds(port)) return port;
    if (lock >= 0) ::close(lock);
  }
  return 0;
}

bool LoopbackPortAnswers(uint16_t port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return ok;
}

}  // namespace taruvo::test

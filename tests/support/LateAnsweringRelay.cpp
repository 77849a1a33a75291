// A loopback relay whose first answer to a connect is silence.
#include "tests/support/LateAnsweringRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace taruvo::test {
namespace {

// Delays a client's connect by keeping the listener's accept queue full, then carries bytes
// between that client and a target server. The constructor fills the queue with a connection of
// its own; Open drains it and starts the thread that accepts the next connection and relays it.
// The atomic descriptors and stop flag are shared between that thread and the destructor, which
// uses them to wake and join it.
sockaddr_in Loopback(uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  return address;
}

int ConnectTo(uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Moves what one side has to the other; false when that side has ended.
bool Carry(int from, int to) {
  char chunk[16384];
  const ssize_t n = ::recv(from, chunk, sizeof chunk, 0);
  if (n <= 0) return false;
  for (ssize_t sent = 0; sent < n;) {
    // One send may take only part of the chunk, hence the loop; MSG_NOSIGNAL turns a closed peer
    // into an error instead of a SIGPIPE that would end the test program.
    const ssize_t m = ::send(to, chunk + sent, static_cast<size_t>(n - sent), MSG_NOSIGNAL);
    if (m <= 0) return false;
    sent += m;
  }
  return true;
}

}  // namespace

LateAnsweringRelay::LateAnsweringRelay(uint16_t target) : m_target(target) {
  m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
  // Port 0 lets the kernel choose; getsockname then reads the choice back.
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
  // A backlog of 0 holds one finished connection; the queue is then full.
  ::listen(m_listener, 0);
  ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  m_filler = ConnectTo(m_port);
}

LateAnsweringRelay::~LateAnsweringRelay() {
  // Set before the descriptors are read: the thread stores each one before it checks the flag, so
  // either this side shuts the socket down or the thread sees the stop.
  m_stopping = true;
  ::shutdown(m_listener, SHUT_RDWR);
  if (int fd = m_client.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
  if (int fd = m_upstream.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
  // Join before closing, or the thread could use a descriptor number already given to something
  // else.
  if (m_thread.joinable()) m_thread.join();
  if (int fd = m_client.load(); fd >= 0) ::close(fd);
  if (int fd = m_upstream.load(); fd >= 0) ::close(fd);
  if (m_filler >= 0) ::close(m_filler);
  ::close(m_listener);
}

// Call once at most: assigning to m_thread while it is joinable terminates the program.
void LateAnsweringRelay::Open() {
  const int queued = ::accept(m_listener, nullptr, nullptr);
  if (queued >= 0) ::close(queued);
  ::close(m_filler);
  m_filler = -1;
  m_thread = std::thread([this] { Relay(); });
}

void LateAnsweringRelay::Relay() {
  const int client = ::accept(m_listener, nullptr, nullptr);
  if (client < 0) return;
  m_client = client;
  const int upstream = m_stopping ? -1 : ConnectTo(m_target);
  m_upstream = upstream;
  while (upstream >= 0 && !m_stopping) {
    pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) break;
    // Hang-ups and errors set revents too; recv then reports the end and the loop stops, for both
    // directions at once.
    if (fds[0].revents != 0 && !Carry(client, upstream)) break;
    if (fds[1].revents != 0 && !Carry(upstream, client)) break;
  }
  // The sockets stay open until the relay goes: the destructor may still
  // shut them down.
}

uint64_t ListenOverflows() {
  std::ifstream file("/proc/net/netstat");
  std::string names;
  std::string values;
  // The file pairs a line of names with a line of values, so the n-th name belongs to the n-th
  // value.
  while (std::getline(file, names) && std::getline(file, values)) {
    if (!names.starts_with("TcpExt:")) continue;
    std::istringstream n(names);
    std::istringstream v(values);
    std::string name;
    std::string value;
    while (n >> name && v >> value) {
      if (name == "ListenOverflows") return std::stoull(value);
    }
  }
  return 0;
}

}  // namespace taruvo::test

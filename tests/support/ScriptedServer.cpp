// The transcript player: blocking sockets on its own thread; the destructor
// shuts the sockets down so a step blocked on the client always returns.
#include "tests/support/ScriptedServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <sstream>

namespace taruvo::test {
namespace {

// One accepted connection, plain or TLS.
class Peer {
 public:
  // A null context means plain TCP. The handshake blocks here, and since a constructor returns
  // nothing, its failure is kept for Failed(). The descriptor stays the caller's: SSL_free does
  // not close it.
  Peer(int fd, SSL_CTX* context) : m_fd(fd) {
    if (context == nullptr) return;
    m_ssl = SSL_new(context);
    SSL_set_fd(m_ssl, fd);
    if (SSL_accept(m_ssl) != 1) m_failed = true;
  }
  ~Peer() {
    if (m_ssl != nullptr) SSL_free(m_ssl);
  }
  bool Failed() const { return m_failed; }

  // Loops because one call may take only part of the bytes; false means the connection is gone or
  // failed.
  bool Write(std::string_view bytes) {
    while (!bytes.empty()) {
      int n = m_ssl != nullptr ? SSL_write(m_ssl, bytes.data(), static_cast<int>(std::min<size_t>(bytes.size(), 1 << 20)))
                               : static_cast<int>(::send(m_fd, bytes.data(), bytes.size(), MSG_NOSIGNAL));
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // Bytes as they come; 0 at the end of the stream.
  int Read(char* buffer, int capacity) {
    if (m_ssl != nullptr) return SSL_read(m_ssl, buffer, capacity);
    return static_cast<int>(::recv(m_fd, buffer, static_cast<size_t>(capacity), 0));
  }
  // One carriage return before the line feed is dropped, so both line endings give the same text.
  // Bytes past the line feed wait in m_pending for the next call; an unfinished line at the end of
  // the stream gives nullopt.
  std::optional<std::string> ReadLine() {
    for (;;) {
      if (size_t lf = m_pending.find('\n'); lf != std::string::npos) {
        std::string line = m_pending.substr(0, lf);
        m_pending.erase(0, lf + 1);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
      }
      char buffer[4096];
      int n = Read(buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      m_pending.append(buffer, static_cast<size_t>(n));
    }
  }

 private:
  int m_fd;
  SSL* m_ssl = nullptr;
  bool m_failed = false;
  std::string m_pending;
};

// The caller owns the context and frees it with SSL_CTX_free.
SSL_CTX* MakeServerContext(const ScriptedServer::Tls& tls) {
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  SSL_CTX_use_certificate_chain_file(context, tls.certificateChain.c_str());
  SSL_CTX_use_PrivateKey_file(context, tls.key.c_str(), SSL_FILETYPE_PEM);
  return context;
}

}  // namespace

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A lone backslash at the very end is kept as it stands.
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char next = text[++i];
    if (next == 'r') out += '\r';
    else if (next == 'n') out += '\n';
    else if (next == '0') out += '\0';
    else if (next == 'x' && i + 2 < text.size()) {
      // With \x41, i is at 1 on the x and 1 + 2 < 4 holds; 41 read as hexadecimal gives A, and i
      // ends on the last digit.
      out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
      i += 2;
    } else out += next;
  }
  return out;
}

ScriptedServer::ScriptedServer(std::string transcript, std::optional<Tls> tls)
    : m_transcript(std::move(transcript)), m_tls(std::move(tls)) {
  // OpenSSL's server side writes with write(2) (session tickets, alerts) and
  // the client may be gone by then: a broken pipe must be an error here.
  std::signal(SIGPIPE, SIG_IGN);
  m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port was left 0, so bind picks a free one and getsockname reports it in address. Listening
  // starts before the constructor returns, so a client may connect at once, even before the thread
  // reaches accept.
  if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(m_listen, 4) != 0 ||
      ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    m_mismatches = "cannot listen\n";
    return;
  }
  m_port = ntohs(address.sin_port);
  m_thread = std::thread([this] { Run(); });
}

ScriptedServer::~ScriptedServer() {
  m_stopping = true;
  {
    // Run closes the connection under the same lock, so this cannot shut down a descriptor number
    // already closed and reused.
    std::lock_guard guard(m_lock);
    if (m_connection >= 0) ::shutdown(m_connection, SHUT_RDWR);
  }
  ::shutdown(m_listen, SHUT_RDWR);
  // Run must have ended before the listening socket is closed and the members it uses go away.
  if (m_thread.joinable()) m_thread.join();
  ::close(m_listen);
}

// After the join Run no longer writes the results, so no lock is needed. joinable() is false on a
// later call and when listening failed, where no thread was started.
std::string ScriptedServer::Mismatches() {
  if (m_thread.joinable()) m_thread.join();
  return m_mismatches;
}

std::vector<std::string> ScriptedServer::ClientLines() {
  if (m_thread.joinable()) m_thread.join();
  return m_clientLines;
}

// Plays the steps while live holds. Steps that end the connection only clear live, so what follows
// them is not played; !accept instead drops the current connection itself and goes on. A text
// mismatch is noted without ending the play.
void ScriptedServer::Run() {
  SSL_CTX* context = m_tls ? MakeServerContext(*m_tls) : nullptr;
  std::unique_ptr<Peer> peer;
  auto accept = [&] {
    // The peer goes before the descriptor it uses is closed.
    peer.reset();
    {
      std::lock_guard guard(m_lock);
      if (m_connection >= 0) ::close(m_connection);
      m_connection = -1;
    }
    int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return false;
    {
      std::lock_guard guard(m_lock);
      m_connection = fd;
    }
    peer = std::make_unique<Peer>(fd, context);
    return !peer->Failed();
  };
  std::istringstream steps(m_transcript);
  std::string step;
  bool live = accept();
  if (!live) m_mismatches += "no connection or TLS handshake failed\n";
  while (live && std::getline(steps, step)) {
    if (step.empty()) continue;
    const std::string_view rest = step.size() > 3 ? std::string_view(step).substr(3) : std::string_view();
    if (step.starts_with("S: ")) {
      live = peer->Write(Unescape(rest) + "\r\n");
    } else if (step.starts_with("S~ ")) {
      live = peer->Write(Unescape(rest));
    } else if (step.starts_with("C: ")) {
      std::optional<std::string> line = peer->ReadLine();
      if (!line) {
        m_mismatches += "client closed before: " + std::string(rest) + "\n";
        live = false;
        break;
      }
      m_clientLines.push_back(*line);
      // Compared before unescaping, * takes any line, while \* expects a real asterisk.
      if (rest != "*" && *line != Unescape(rest)) m_mismatches += "expected: " + std::string(rest) + " got: " + *line + "\n";
    } else if (step == "!close") {
      live = false;
    } else if (step == "!reset") {
      // Lingering for zero seconds makes the later close send a reset and discard unsent data.
      linger hard{1, 0};
      ::setsockopt(m_connection, SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
      live = false;
    } else if (step == "!stall") {
      while (std::optional<std::string> line = peer->ReadLine()) m_clientLines.push_back(*line);
      live = false;
    } else if (step.starts_with("!flood ")) {
      size_t left = std::stoull(step.substr(7));
      const std::string chunk(1 << 16, 'x');
      while (live && left > 0) {
        // A flood of 100000 bytes goes out as 65536 and then 34464.
        size_t n = std::min(left, chunk.size());
        live = peer->Write(std::string_view(chunk).substr(0, n));
        left -= n;
      }
    } else if (step == "!data") {
      // A mail's lines up to the "." that ends them, kept as they came.
      for (;;) {
        std::optional<std::string> line = peer->ReadLine();
        if (!line) {
          m_mismatches += "client closed inside mail data\n";
          live = false;
          break;
        }
        m_clientLines.push_back(*line);
        if (*line == ".") break;
      }
    } else if (step == "!read") {
      char buffer[4096];
      // Reads the socket itself, past the peer, so with TLS these are raw records, and lines
      // already in m_pending do not count.
      live = ::recv(m_connection, buffer, sizeof buffer, 0) > 0;
    } else if (step.starts_with("!sleep ")) {
      // In small steps, so that a test that is done need not wait for the script.
      const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(step.substr(7)));
      while (!m_stopping && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    } else if (step == "!accept") {
      live = accept();
    } else {
      m_mismatches += "bad transcript step: " + step + "\n";
    }
  }
  // For !close and !reset the connection really ends here.
  peer.reset();
  {
    std::lock_guard guard(m_lock);
    if (m_connection >= 0) ::close(m_connection);
    m_connection = -1;
  }
  if (context != nullptr) SSL_CTX_free(context);
}

}  // namespace taruvo::test

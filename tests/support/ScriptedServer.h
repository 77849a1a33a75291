// A loopback server for protocol tests that plays a transcript, for what a
// real server will not do (malformed replies, drops, stalls, endless lines).
// One step per transcript line:
//   S: text      send text + CR LF        S~ text   send text alone
//   C: text      read one line, which must equal text ("C: *" takes any line)
//   !close       close the connection     !reset    close with a TCP reset
//   !stall       say nothing; collect the client's lines until it closes
//   !flood N     send N bytes of "x" without a line end
//   !read        read whatever arrives once (a TLS hello, say)
//   !data        read lines up to and including a line "." (mail data)
//   !sleep N     wait N ms                !accept   take the next connection
// Texts may hold \r, \n, \0, \\ and \xHH escapes.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace taruvo::test {

class ScriptedServer {
 public:
  struct Tls {
    std::filesystem::path certificateChain;  // PEM, leaf first
    std::filesystem::path key;               // PEM
  };

  // Listens on 127.0.0.1 at a free port and plays the transcript on the
  // first connection (TLS from the first byte when `tls` is given).
  explicit ScriptedServer(std::string transcript, std::optional<Tls> tls = std::nullopt);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  uint16_t Port() const { return m_port; }
  // Waits for the transcript to end; then what went differently from it
  // (empty when the client said exactly what the transcript expects).
  std::string Mismatches();
  // Every line the client sent, in order (after the transcript ended).
  std::vector<std::string> ClientLines();

 private:
  void Run();

  std::string m_transcript;
  std::optional<Tls> m_tls;
  int m_listen = -1;
  int m_connection = -1;
  uint16_t m_port = 0;
  std::atomic<bool> m_stopping{false};
  std::mutex m_lock;
  std::string m_mismatches;
  std::vector<std::string> m_clientLines;
  std::thread m_thread;
};

// Unescapes \r, \n, \0, \\ and \xHH.
std::string Unescape(std::string_view text);

}  // namespace taruvo::test

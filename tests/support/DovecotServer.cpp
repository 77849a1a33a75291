// Dovecot started by the test itself: as root its login processes run as
// dovenull and mail as nobody; otherwise everything runs as the caller.
#include "tests/support/DovecotServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/LoopbackPorts.h"

// Runs a private Dovecot as a child process for the length of a test. The constructor only picks
// ports and writes the password file, the Maildirs and the configuration. Start hands the mail
// tree to the mail user, spawns the daemon and polls its ports, and the destructor ends the
// process. The mail user's ids chosen in the constructor are shared by the password file, Start
// and AddMail, so that the server can read and move every mail whoever wrote it.
extern char** environ;

namespace taruvo::test {
namespace {

// The configuration needs a user name; an id without a passwd entry gives its decimal number
// instead.
std::string UserName(uid_t uid) {
  const passwd* entry = ::getpwuid(uid);
  return entry != nullptr ? entry->pw_name : std::to_string(uid);
}

// Entries are changed with lchown, so a symbolic link inside the tree is changed itself and never
// its target. Failures are ignored: the walk just stops at an iteration error.
void ChownTree(const std::filesystem::path& root, uid_t uid, gid_t gid) {
  [[maybe_unused]] int r = ::chown(root.c_str(), uid, gid);
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    r = ::lchown(it->path().c_str(), uid, gid);
  }
}

}  // namespace

// Accepts LF and CR LF endings, mixed or not. "a\r\nb" becomes "a\r\nb\r\n": the first pass cuts
// at index 2, drops the CR and goes on at 3, the second finds no LF and ends the last line itself.
// A mail that ends in LF gains no extra empty line, and an empty mail stays empty.
std::string WithCrLfLines(std::string_view mail) {
  std::string out;
  out.reserve(mail.size() + mail.size() / 20);
  size_t start = 0;
  while (start < mail.size()) {
    size_t lf = mail.find('\n', start);
    std::string_view line = mail.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.append(line).append("\r\n");
    if (lf == std::string_view::npos) break;
    start = lf + 1;
  }
  return out;
}

DovecotServer::DovecotServer(const std::filesystem::path& folder, const std::vector<User>& users,
                             const std::filesystem::path& chain, const std::filesystem::path& key, bool apop,
                             bool smtpAuth)
    : m_folder(folder) {
  const bool root = ::geteuid() == 0;
  // Only root can give files to another user, so any other caller keeps the mails under its own
  // id. Without a passwd entry the caller's ids are the fallback.
  const passwd* mail = root ? ::getpwnam("nobody") : ::getpwuid(::geteuid());
  m_mailUid = mail != nullptr ? mail->pw_uid : ::geteuid();
  m_mailGid = mail != nullptr ? mail->pw_gid : ::getegid();
  const std::string self = UserName(::geteuid());
  m_plainPort = FreeLoopbackPort();
  m_tlsPort = FreeLoopbackPort();
  // Otherwise the port stays 0, which tells Start not to wait for it.
  if (smtpAuth) m_authPort = FreeLoopbackPort();
  std::filesystem::create_directories(folder / "run");
  std::filesystem::create_directories(folder / "state");
  std::filesystem::create_directories(folder / "mail");
  // The auth and mail processes (dovecot and nobody, as root) must reach the
  // passwd file and the Maildirs, also through the test's private folder.
  for (const auto& path : {folder, folder.parent_path()}) {
    std::filesystem::permissions(path, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
  }
  {
    std::ofstream passwd(folder / "passwd");
    for (const User& user : users) {
      // The fields are separated by colons, so neither a name nor a password may contain one. The
      // home field is the user's Maildir, which "maildir:~" in the configuration relies on.
      passwd << user.name << ":{PLAIN}" << user.password << ":" << m_mailUid << ":" << m_mailGid << "::"
             << (folder / "mail" / user.name).string() << "::\n";
      for (const char* sub : {"cur", "new", "tmp"}) std::filesystem::create_directories(folder / "mail" / user.name / sub);
    }
  }
  // The stream is closed when the constructor returns, so the file is complete on disk before
  // Start can be called.
  std::ofstream config(folder / "dovecot.conf");
  config << "base_dir = " << (folder / "run").string() << "\n"
         << "state_dir = " << (folder / "state").string() << "\n"
         << "log_path = " << (folder / "dovecot.log").string() << "\n"
         << "protocols = pop3\n"
         << "listen = 127.0.0.1\n"
         << "ssl = yes\n"
         << "ssl_cert = <" << chain.string() << "\n"
         << "ssl_key = <" << key.string() << "\n"
         << "ssl_min_protocol = TLSv1.2\n"
         // Local tests log on over plain connections on purpose.
         << "disable_plaintext_auth = no\n"
         << "auth_mechanisms = plain" << (apop ? " apop" : "") << (smtpAuth ? " login cram-md5" : "") << "\n"
         << "passdb {\n  driver = passwd-file\n  args = scheme=PLAIN username_format=%u " << (folder / "passwd").string()
         << "\n}\n"
         << "userdb {\n  driver = passwd-file\n  args = username_format=%u " << (folder / "passwd").string() << "\n}\n"
         << "mail_location = maildir:~\n"
         << "first_valid_uid = 1\n"
         << "pop3_uidl_format = %f\n"
         << "default_login_user = " << (root ? "dovenull" : self) << "\n"
         << "default_internal_user = " << (root ? "dovecot" : self) << "\n"
         << "service pop3-login {\n  chroot =\n"
         << "  inet_listener pop3 {\n    port = " << m_plainPort << "\n  }\n"
         << "  inet_listener pop3s {\n    port = " << m_tlsPort << "\n    ssl = yes\n  }\n}\n"
         << "service imap-login {\n  chroot =\n}\n"
         << "service anvil {\n  chroot =\n}\n";
  if (smtpAuth) {
    config << "service auth {\n  inet_listener sasl {\n    address = 127.0.0.1\n    port = " << m_authPort
           << "\n  }\n}\n";
  }
}

bool DovecotServer::Start() {
  // Done here rather than in the constructor, so that it also covers whatever a test put into the
  // Maildirs before the start.
  ChownTree(m_folder / "mail", m_mailUid, m_mailGid);
  const std::string config = (m_folder / "dovecot.conf").string();
  // With -F the daemon stays in the foreground, so m_pid remains the process that the destructor
  // must signal and reap.
  std::vector<std::string> arguments = {"dovecot", "-F", "-c", config};
  std::vector<char*> argv;
  // The pointers refer into the strings of arguments, which must not change or go away before the
  // spawn.
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);
  // Debian puts the daemon in /usr/sbin, which a test's PATH may lack.
  const int spawned = ::posix_spawn(&m_pid, "/usr/sbin/dovecot", nullptr, nullptr, argv.data(), environ);
  if (spawned != 0) {
    // Keeps the destructor from signalling a process that was never started.
    m_pid = -1;
    ADD_FAILURE() << "cannot start /usr/sbin/dovecot";
    return false;
  }
  // Waits up to about 5 seconds, 200 rounds of 25 ms. After a timeout the process may still run;
  // the destructor ends it.
  for (int i = 0; i < 200; ++i) {
    if (LoopbackPortAnswers(m_plainPort) && LoopbackPortAnswers(m_tlsPort) &&
        (m_authPort == 0 || LoopbackPortAnswers(m_authPort))) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ADD_FAILURE() << "Dovecot did not come up:\n" << Log();
  return false;
}

DovecotServer::~DovecotServer() {
  // kill with 0 or a negative id would address a whole group of processes.
  if (m_pid <= 0) return;
  ::kill(m_pid, SIGTERM);
  int status = 0;
  // Gives the server about 5 seconds to shut down in order before it is killed; waitpid also reaps
  // it, so no zombie is left.
  for (int i = 0; i < 200; ++i) {
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ::kill(m_pid, SIGKILL);
  ::waitpid(m_pid, &status, 0);
}

void DovecotServer::AddMail(const std::string& user, const std::string& name, const std::string& bytes) {
  const auto path = Maildir(user) / "new" / name;
  std::ofstream(path, std::ios::binary) << bytes;
  // A mail added after Start is not covered by its ChownTree, so each file gets its owner here.
  [[maybe_unused]] int r = ::chown(path.c_str(), m_mailUid, m_mailGid);
}

std::vector<std::string> DovecotServer::MailNames(const std::string& user) const {
  // The server may still be moving mails from new/ to cur/ (a session that
  // was just killed): new/ is read first, so that a mail moved meanwhile is
  // found in one of the two, and a mail seen in both is one mail.
  std::vector<std::string> names;
  for (const char* sub : {"new", "cur"}) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(Maildir(user) / sub, error), end; !error && it != end;
         it.increment(error)) {
      std::string name = it->path().filename().string();
      // In cur/ a Maildir name carries its flags after a colon: "corpus0001:2,S" gives
      // "corpus0001". A name without a colon is kept whole.
      names.push_back(name.substr(0, name.find(':')));
    }
  }
  // unique drops only adjacent duplicates, so the sort must come first.
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::filesystem::path DovecotServer::Maildir(const std::string& user) const { return m_folder / "mail" / user; }

// Reads the log afresh at each call; a log that does not exist yet gives an empty string.
std::string DovecotServer::Log() const {
  std::ifstream log(m_folder / "dovecot.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

}  // namespace taruvo::test

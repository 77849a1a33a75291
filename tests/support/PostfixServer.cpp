// Postfix started by the test itself. Postfix's commands are reserved for
// the superuser; its daemons then run as the postfix user and deliver as
// nobody, so the test's folder is opened for traversal.
#include "tests/support/PostfixServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/LoopbackPorts.h"
#include "tests/support/ProgramOutput.h"

namespace taruvo::test {
namespace {

// Runs a private Postfix for a test, with its configuration, queue, mailboxes and log under one
// folder. The constructor only writes files and sets permissions; Start launches the daemons and
// waits for the three SMTP ports, and the destructor stops them. Mail accepted over SMTP passes
// through the queue into a maildir per address, where WaitForMails reads it. Because delivery adds
// header lines, WithoutDeliveryLines strips them before a comparison with what was sent.
std::string LocalPart(const std::string& address) { return address.substr(0, address.find('@')); }

// An address without '@' has an empty domain, while LocalPart gives back the whole text.
std::string Domain(const std::string& address) {
  const size_t at = address.find('@');
  return at == std::string::npos ? std::string() : address.substr(at + 1);
}

// The third column after the type is chroot, "n" throughout, so the daemons see the same absolute
// paths that main.cf names. The postlog service is what writes maillog_file.
constexpr const char* kServices =
    "pickup    unix  n - n 60 1 pickup\n"
    "cleanup   unix  n - n - 0 cleanup\n"
    "qmgr      unix  n - n 300 1 qmgr\n"
    "tlsmgr    unix  - - n 1000? 1 tlsmgr\n"
    "rewrite   unix  - - n - - trivial-rewrite\n"
    "bounce    unix  - - n - 0 bounce\n"
    "defer     unix  - - n - 0 bounce\n"
    "trace     unix  - - n - 0 bounce\n"
    "verify    unix  - - n - 1 verify\n"
    "flush     unix  n - n 1000? 0 flush\n"
    "proxymap  unix  - - n - - proxymap\n"
    "smtp      unix  - - n - - smtp\n"
    "relay     unix  - - n - - smtp\n"
    "showq     unix  n - n - - showq\n"
    "error     unix  - - n - - error\n"
    "retry     unix  - - n - - error\n"
    "discard   unix  - - n - - discard\n"
    "local     unix  - n n - - local\n"
    "virtual   unix  - n n - - virtual\n"
    "anvil     unix  - - n - 1 anvil\n"
    "scache    unix  - - n - 1 scache\n"
    "postlog   unix-dgram n - n - 1 postlogd\n";

}  // namespace

// An empty string means that Postfix can run here; otherwise the text is the reason, fit for a
// skip message.
std::string PostfixServer::WhyUnavailable() {
  if (::access("/usr/sbin/postfix", X_OK) != 0) return "Postfix is not installed (scripts/install-deps.sh installs it)";
  if (::geteuid() != 0) {
    return "Postfix cannot run without the superuser: its postfix and master commands are reserved for root "
           "(\"the postfix command is reserved for the superuser\")";
  }
  return {};
}

PostfixServer::PostfixServer(const std::filesystem::path& folder, const std::vector<std::string>& mailboxes,
                             uint16_t saslPort, const std::filesystem::path& chain, const std::filesystem::path& key)
    : m_folder(folder) {
  // The ports differ from each other, as FreeLoopbackPort keeps a chosen port locked until the
  // process exits.
  m_plainPort = FreeLoopbackPort();
  m_tlsPort = FreeLoopbackPort();
  m_tlsLoginPort = FreeLoopbackPort();
  namespace fs = std::filesystem;
  for (const char* sub : {"etc", "queue", "data", "mail"}) fs::create_directories(folder / sub);
  // Only the folder and its direct parent are opened; folders further up must already let other
  // users through.
  for (const auto& path : {folder, folder.parent_path()}) {
    fs::permissions(path, fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
  }
  // getpwnam answers in one static record: take the numbers at once.
  const passwd* entry = ::getpwnam("nobody");
  const uid_t mailUid = entry != nullptr ? entry->pw_uid : 65534;
  const gid_t mailGid = entry != nullptr ? entry->pw_gid : 65534;
  // The owner must match virtual_uid_maps and virtual_gid_maps below, since the delivery agent
  // creates the maildirs here under those ids.
  [[maybe_unused]] int r = ::chown((folder / "mail").c_str(), mailUid, mailGid);
  entry = ::getpwnam("postfix");
  // Postfix wants its data_directory owned by the mail_owner account.
  if (entry != nullptr) r = ::chown((folder / "data").c_str(), entry->pw_uid, entry->pw_gid);
  // The server has one domain, that of the first mailbox; addresses in another domain are not
  // local to it.
  const std::string domain = mailboxes.empty() ? "example.test" : Domain(mailboxes.front());
  {
    std::ofstream map(folder / "etc" / "vmailbox");
    for (const std::string& address : mailboxes) map << address << " " << LocalPart(address) << "/\n";
  }
  const std::string base = folder.string();
  // Logins are checked by a server speaking Dovecot's auth protocol on saslPort, and only a
  // logged-in client may send to foreign domains. The client limits and error delays are off or
  // high, so that a test with many connections or deliberate errors is not slowed or refused.
  std::ofstream(folder / "etc" / "main.cf")
      << "compatibility_level = 3.6\n"
      << "queue_directory = " << base << "/queue\n"
      << "data_directory = " << base << "/data\n"
      << "meta_directory = /etc/postfix\n"
      << "command_directory = /usr/sbin\n"
      << "daemon_directory = /usr/lib/postfix/sbin\n"
      << "shlib_directory = /usr/lib/postfix\n"
      << "mail_owner = postfix\nsetgid_group = postdrop\n"
      << "myhostname = mx." << domain << "\nmydomain = " << domain << "\nmyorigin = " << domain << "\n"
      << "mydestination =\ninet_interfaces = loopback-only\ninet_protocols = ipv4\n"
      << "maillog_file_prefixes = " << base << "\nmaillog_file = " << base << "/postfix.log\n"
      << "alias_maps =\nalias_database =\nlocal_recipient_maps =\nrelayhost =\n"
      << "virtual_mailbox_domains = " << domain << "\n"
      << "virtual_mailbox_base = " << base << "/mail\n"
      << "virtual_mailbox_maps = texthash:" << base << "/etc/vmailbox\n"
      << "virtual_uid_maps = static:" << mailUid << "\nvirtual_gid_maps = static:" << mailGid << "\n"
      << "virtual_minimum_uid = 1\n"
      << "smtpd_sasl_auth_enable = yes\nsmtpd_sasl_type = dovecot\n"
      << "smtpd_sasl_path = inet:127.0.0.1:" << saslPort << "\n"
      << "smtpd_relay_restrictions = permit_sasl_authenticated, reject_unauth_destination\n"
      << "smtpd_tls_cert_file = " << chain.string() << "\nsmtpd_tls_key_file = " << key.string() << "\n"
      << "smtpd_tls_security_level = none\n"
      << "message_size_limit = 30000000\n"
      << "smtpd_client_connection_count_limit = 0\nsmtpd_client_connection_rate_limit = 0\n"
      << "smtpd_client_message_rate_limit = 0\nsmtpd_recipient_limit = 1000\n"
      << "smtpd_error_sleep_time = 0\nsmtpd_soft_error_limit = 1000\nsmtpd_hard_error_limit = 1000\n";
  // Each port offers a single login mechanism, so the port a test picks decides which one the
  // client must use: CRAM-MD5 in the clear, PLAIN or LOGIN under TLS. Wrapper mode starts TLS with
  // the first byte, without STARTTLS, and the -o options override main.cf for that port.
  std::ofstream(folder / "etc" / "master.cf")
      << "127.0.0.1:" << m_plainPort << " inet n - n - - smtpd\n"
      << "  -o smtpd_sasl_mechanism_filter=cram-md5\n"
      << "127.0.0.1:" << m_tlsPort << " inet n - n - - smtpd\n"
      << "  -o smtpd_tls_wrappermode=yes\n  -o smtpd_tls_security_level=encrypt\n"
      << "  -o smtpd_sasl_mechanism_filter=plain\n"
      << "127.0.0.1:" << m_tlsLoginPort << " inet n - n - - smtpd\n"
      << "  -o smtpd_tls_wrappermode=yes\n  -o smtpd_tls_security_level=encrypt\n"
      << "  -o smtpd_sasl_mechanism_filter=login\n"
      << kServices;
}

bool PostfixServer::RunPostfix(const std::string& command) const {
  // The -c option points at the test's own configuration, so a Postfix installed on the host is
  // not the one started or stopped.
  const std::vector<std::string> arguments = {"/usr/sbin/postfix", "-c", (m_folder / "etc").string(), command};
  const std::optional<std::string> output = ProgramOutput(arguments);
  if (!output) ADD_FAILURE() << "postfix " << command << " failed";
  return output.has_value();
}

bool PostfixServer::Start() {
  if (!RunPostfix("start")) {
    ADD_FAILURE() << Log();
    return false;
  }
  // Set before the wait, so that the destructor also stops a server whose ports never answered.
  m_started = true;
  // 400 rounds of 25 ms allow about 10 seconds; the daemons open their ports some time after the
  // start command returns.
  for (int i = 0; i < 400; ++i) {
    if (LoopbackPortAnswers(m_plainPort) && LoopbackPortAnswers(m_tlsPort) && LoopbackPortAnswers(m_tlsLoginPort)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  ADD_FAILURE() << "Postfix did not come up:\n" << Log();
  return false;
}

PostfixServer::~PostfixServer() {
  if (!m_started) return;
  if (RunPostfix("stop")) {
    // "stop" returns once master was told; wait for its lock to go.
    for (int i = 0; i < 200 && std::filesystem::exists(m_folder / "queue" / "pid" / "master.pid"); ++i) {
      // At most 200 waits of 25 ms, about 5 seconds; after that the destructor returns even if the
      // file is still there.
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
  }
}

std::filesystem::path PostfixServer::Maildir(const std::string& address) const {
  return m_folder / "mail" / LocalPart(address);
}

// Walks subfolders too, as Postfix may spread a queue over hashed ones. A queue folder that cannot
// be opened counts as empty.
bool PostfixServer::QueueEmpty() const {
  // The order follows a mail's way through the queue, so one that moves on during the walk can
  // still be met in a later folder.
  for (const char* queue : {"maildrop", "incoming", "active", "deferred", "hold"}) {
    std::error_code error;
    for (std::filesystem::recursive_directory_iterator it(m_folder / "queue" / queue, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error)) return false;
    }
  }
  return true;
}

// Returns what has arrived by the deadline, which may be fewer mails than count, or more; the
// caller must check the size. The folder is listed before the time is checked, so a timeout of 0
// still looks once.
std::vector<std::string> PostfixServer::WaitForMails(const std::string& address, size_t count, int timeoutMs) const {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  std::vector<std::filesystem::path> files;
  for (;;) {
    files.clear();
    std::error_code error;
    // A mail is moved into "new" only once completely written, so no half-written one is read.
    // Before the first delivery the folder is missing, which counts as no mail.
    for (std::filesystem::directory_iterator it(Maildir(address) / "new", error), end; !error && it != end;
         it.increment(error)) {
      files.push_back(it->path());
    }
    if (files.size() >= count || std::chrono::steady_clock::now() > deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Maildir names begin with the delivery time in seconds and microseconds.
  std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
    // Compares numbers because the microseconds are not zero-padded: as text "M100000" would sort
    // before "M45". A name starting "1700000000.V801I2M45." gives 1700000000000045. stoll throws
    // on a name that does not begin with a number.
    auto key = [](const std::filesystem::path& p) {
      const std::string name = p.filename().string();
      const size_t dot = name.find('.');
      const size_t micro = name.find('M', dot);
      long long seconds = std::stoll(name.substr(0, dot));
      long long micros = micro == std::string::npos ? 0 : std::atoll(name.c_str() + micro + 1);
      return seconds * 1000000 + micros;
    };
    return key(a) < key(b);
  });
  std::vector<std::string> mails;
  for (const auto& file : files) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    mails.push_back(text.str());
  }
  return mails;
}

std::string PostfixServer::Log() const {
  std::ifstream log(m_folder / "postfix.log");
  std::stringstream text;
  text << log.rdbuf();
  return text.str();
}

// Drops the headers that delivery put on top and ends each remaining line with CRLF, since the
// maildir file has bare LF. "Return-Path: <a>\nReceived: x\n by y\nSubject: z\n" becomes "Subject:
// z\r\n".
std::string WithoutDeliveryLines(const std::string& delivered) {
  std::string out;
  size_t at = 0;
  bool front = true;
  bool skipping = false;
  while (at < delivered.size()) {
    size_t lf = delivered.find('\n', at);
    // A last line without LF is taken whole and gains a CRLF as well.
    if (lf == std::string::npos) lf = delivered.size();
    std::string line = delivered.substr(at, lf - at);
    at = lf + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (front) {
      // A folded line shares the fate of the header it continues.
      const bool continuation = !line.empty() && (line[0] == ' ' || line[0] == '\t');
      if (continuation && skipping) continue;
      skipping = line.starts_with("Return-Path:") || line.starts_with("X-Original-To:") || line.starts_with("Delivered-To:") || line.starts_with("Received:");
      if (skipping) continue;
      // The first other line ends the skipping for good, so a "Received:" further down, in the
      // headers or the body, is kept.
      front = false;
    }
    out += line + "\r\n";
  }
  return out;
}

}  // namespace taruvo::test

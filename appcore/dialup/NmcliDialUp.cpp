// Dial-up through nmcli.
#include "appcore/dialup/NmcliDialUp.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <sstream>

#include "foundation/text/NumberText.h"
#include "platform/process/ChildRun.h"
#include "platform/process/ProgramLaunch.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

constexpr char16_t kDialFailedText[] = u"ダイヤルアップ接続に失敗しました。";
constexpr char16_t kDiallingText[] = u"ダイヤル中...";
constexpr char16_t kConnectedText[] = u"ダイヤルアップ接続を完了しました。";
constexpr char16_t kDisconnectedText[] = u"ダイヤルアップ接続を切断しました。";
// nmcli's exit statuses that say something the user can act on.
constexpr int kNmcliTimeout = 3;
constexpr int kNmcliActivationFailed = 4;
constexpr int kNmcliNotRunning = 8;
constexpr int kNmcliNotFound = 10;
// The longest entry name taken (the system's dial parameters held 256).
constexpr size_t kLongestEntryName = 256;

// The connection types that bring a line up by dialling.
bool DialUpType(std::string_view type) {
  // The match is exact: "gsm" is a dial-up type, "802-3-ethernet" is not.
  constexpr std::array<std::string_view, 5> kTypes = {"gsm", "cdma", "pppoe", "adsl", "bluetooth"};
  return std::find(kTypes.begin(), kTypes.end(), type) != kTypes.end();
}

std::string TrimmedLine(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}


bool ContainsNoCase(std::string_view text, std::string_view word) {
  const auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    // The casts matter because tolower is undefined for negative char values, which UTF-8 bytes
    // can be.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
  return it != text.end();
}

}  // namespace

// Splits one line of nmcli -t output at its colons, where a backslash makes the next character
// literal: a\:b:gsm gives "a:b" and "gsm". An empty line gives one empty field, so callers check
// the count before they read a second.
std::vector<std::string> NmcliTerseFields(std::string_view line) {
  std::vector<std::string> fields(1);
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\' && i + 1 < line.size()) {
      fields.back() += line[++i];
    } else if (line[i] == ':') {
      fields.emplace_back();
    } else {
      fields.back() += line[i];
    }
  }
  return fields;
}

// The text ends with the status in parentheses, such as (4), and a status without a case of its
// own shows just that number.
std::u16string NmcliFailureText(int exitStatus, std::string_view errors) {
  std::u16string reason;
  switch (exitStatus) {
    case kNmcliNotFound:
      reason = u"ダイヤルアップ接続の設定が見つかりません。";
      break;
    case kNmcliTimeout:
      reason = u"応答がありません。";
      break;
    case kNmcliNotRunning:
      reason = kDialUpNotAvailableText;
      break;
    case kNmcliActivationFailed:
      // Activation fails for many reasons under this one status, so credentials are blamed only
      // when nmcli's error output mentions them.
      if (ContainsNoCase(errors, "secret") || ContainsNoCase(errors, "password") ||
          ContainsNoCase(errors, "auth")) {
        reason = u"ユーザ名またはパスワードに誤りがあります。";
      }
      break;
    default:
      break;
  }
  return kDialFailedText + reason + u"(" + DecimalText(exitStatus) + u")";
}

bool NmcliDialUp::Available() const { return !FindProgram(m_options.program).empty(); }

void NmcliDialUp::State(const std::u16string& text) const {
  if (m_options.stateText) m_options.stateText(text);
}

bool NmcliDialUp::Dial(const std::u16string& entry, const std::u16string& user, const std::u16string& password,
                       const std::atomic<bool>& stop, std::u16string& statusText, bool& reused) {
  reused = false;
  // Forgets the line of an earlier dial, so that a HangUp after a failed one takes nothing down.
  m_line.clear();
  if (!Available()) {
    statusText = kDialUpNotAvailableText;
    return false;
  }
  const std::string name = Utf16ToUtf8(entry);
  if (entry.empty() || entry.size() > kLongestEntryName) {
    statusText = NmcliFailureText(kNmcliNotFound, {});
    return false;
  }
  ChildRunOptions quick;
  quick.timeLimit = m_options.timeLimit;
  // The stop flag is captured by reference, so a stop set while nmcli runs is seen. It must
  // outlive the calls made with these options, which all end within Dial.
  quick.stop = [&stop] { return stop.load(); };

  // A dial-up line that is up already (of any entry) serves as it is.
  const ChildRunResult active =
      RunChild({m_options.program, "-t", "-f", "NAME,TYPE", "connection", "show", "--active"}, quick);
  // A failed listing is not an error here; dialling goes on as if no line were up.
  if (active.started && active.exitStatus == 0) {
    std::istringstream lines(active.output);
    for (std::string line; std::getline(lines, line);) {
      const std::vector<std::string> fields = NmcliTerseFields(TrimmedLine(line));
      // The wanted entry counts whatever its type, another connection only when it is of a dial-up
      // type. An active Ethernet connection of another name therefore does not prevent dialling.
      if (fields.size() >= 2 && (fields[0] == name || DialUpType(fields[1]))) {
        reused = true;
        // HangUp would take this line down as well, though it was not brought up here; reused lets
        // the caller tell the two cases apart.
        m_line = fields[0];
        return true;
      }
    }
  }
  // A stop returns false without touching statusText, unlike a failure.
  if (stop) return false;

  // The profile's type decides which secret the password is.
  const ChildRunResult typeRun =
      RunChild({m_options.program, "-g", "connection.type", "connection", "show", "id", name}, quick);
  if (stop) return false;
  if (!typeRun.started || typeRun.exitStatus != 0) {
    // A run ended by the time limit is reported with nmcli's own timeout status, so both give the
    // same message.
    statusText = NmcliFailureText(typeRun.timedOut ? kNmcliTimeout : typeRun.exitStatus, typeRun.errors);
    return false;
  }
  const std::string type = TrimmedLine(typeRun.output);
  // Has to precede the activation, which reads the user name from the profile.
  SetUserName(name, type, user, quick);
  if (stop) return false;

  State(kDiallingText);
  // nmcli gets five seconds less than the child run, so that it normally gives up first and
  // reports its own status. A limit of 60000 ms gives --wait 55; limits below 7000 ms give 1.
  std::vector<std::string> up = {m_options.program, "--wait",
                                 std::to_string(std::max<int64_t>(1, m_options.timeLimit.count() / 1000 - 5)),
                                 "connection", "up", "id", name};
  ChildRunOptions dial = quick;
  std::string secret = Utf16ToUtf8(password);
  // The password file is read by line, so a line break inside the password would end it early.
  secret.erase(std::remove_if(secret.begin(), secret.end(), [](char c) { return c == '\n' || c == '\r'; }),
               secret.end());
  if (!secret.empty() && type != "bluetooth" && DialUpType(type)) {
    // The type doubles as the setting's name, as in gsm.password:secret. The secret goes through
    // descriptor 3 because command-line arguments can be seen in the process list.
    dial.secretInput = type + ".password:" + secret + "\n";
    up.insert(up.end(), {"passwd-file", "/dev/fd/3"});
  }
  const ChildRunResult dialled = RunChild(up, dial);
  // The flag is checked as well as the result, since a stop may arrive just as nmcli finishes; a
  // line that did come up is then taken down too.
  if (dialled.stopped || stop) {
    // Whatever the stopped call began is taken down again. The take-down
    // itself must not obey the stop, which is already set: it is bounded by
    // the time limit alone, as a hang-up is.
    ChildRunOptions takeDown;
    takeDown.timeLimit = m_options.timeLimit;
    (void)RunChild({m_options.program, "connection", "down", "id", name}, takeDown);
    // m_line is still empty, so a later HangUp does not repeat the take-down.
    return false;
  }
  if (dialled.started && dialled.exitStatus == 0) {
    // Set only once the line is up; this is the name HangUp takes down.
    m_line = name;
    statusText = kConnectedText;
    State(statusText);
    return true;
  }
  statusText = NmcliFailureText(dialled.timedOut ? kNmcliTimeout : dialled.exitStatus, dialled.errors);
  State(statusText);
  return false;
}

void NmcliDialUp::SetUserName(const std::string& name, const std::string& type, const std::u16string& user,
                              const ChildRunOptions& options) const {
  // The kinds whose settings hold a user name; a Bluetooth profile dials
  // with what its own settings hold.
  constexpr std::array<std::string_view, 4> kWithUser = {"gsm", "cdma", "pppoe", "adsl"};
  // Without a user name, the profile dials with the one it already has.
  if (user.empty() || std::find(kWithUser.begin(), kWithUser.end(), type) == kWithUser.end()) return;
  std::string text = Utf16ToUtf8(user);
  std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
  // A refused change leaves the profile's own user name, as dialling would.
  (void)RunChild({m_options.program, "connection", "modify", "--temporary", "id", name, type + ".username", text},
                 options);
}

void NmcliDialUp::HangUp() {
  // Makes a second call, or one without a line, do nothing and show no message.
  if (m_line.empty()) return;
  ChildRunOptions options;
  options.timeLimit = m_options.timeLimit;
  (void)RunChild({m_options.program, "connection", "down", "id", m_line}, options);
  // Forgotten whatever nmcli answered, so a failed take-down is not tried again.
  m_line.clear();
  State(kDisconnectedText);
}

void NmcliDialUp::AutoDial() {
  if (!Available()) return;
  ChildRunOptions options;
  options.timeLimit = m_options.timeLimit;
  const ChildRunResult state = RunChild({m_options.program, "-t", "-f", "STATE", "general"}, options);
  // Tests the beginning of the state, so "connected (local only)" counts as connected while
  // "disconnected" and "connecting" do not. When the state cannot be read, nothing is switched on.
  if (!state.started || state.exitStatus != 0 || TrimmedLine(state.output).starts_with("connected")) return;
  (void)RunChild({m_options.program, "networking", "on"}, options);
}

}  // namespace taruvo

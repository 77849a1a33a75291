// The dial-up entries through nmcli and nm-connection-editor.
#include "appcore/dialup/NmcliDialUpEntries.h"

#include <cstdio>
#include <sstream>

#include "appcore/dialup/NmcliDialUp.h"
#include "platform/process/ChildRun.h"
#include "platform/process/ProgramLaunch.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// nmcli answers quickly or not at all; the editor is the user's to close.
constexpr std::chrono::milliseconds kListTimeLimit{30'000};
// A day, or 86,400,000 ms, since the editor stays open while the user works in it. Edit does not
// report running out of it as a failure.
constexpr std::chrono::milliseconds kEditorTimeLimit{24LL * 3600 * 1000};

// Strips every CR and LF at the end, not just one. Edit needs this because nmcli ends the UUID
// with a line end, which would otherwise become part of the --edit= argument.
std::string LineWithoutEnd(std::string line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
  return line;
}

}  // namespace

std::vector<std::u16string> NmcliDialUpEntries::Enumerate() {
  std::vector<std::u16string> names;
  // A missing program and a failed listing both give an empty list, the same as having no
  // profiles.
  if (FindProgram(m_options.nmcli).empty()) return names;
  ChildRunOptions options;
  options.timeLimit = kListTimeLimit;
  const ChildRunResult run = RunChild({m_options.nmcli, "-t", "-f", "NAME,TYPE", "connection", "show"}, options);
  if (!run.started || run.exitStatus != 0) return names;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    // A line such as "Office\:2:pppoe" becomes "Office:2" and "pppoe", so a colon inside a name
    // does not shift the type field.
    const std::vector<std::string> fields = NmcliTerseFields(LineWithoutEnd(line));
    if (fields.empty() || fields[0].empty()) continue;
    if (fields.size() >= 2 && fields[1] == "loopback") continue;
    names.push_back(Utf8ToUtf16(fields[0]));
  }
  return names;
}

void NmcliDialUpEntries::Edit(const std::u16string& name) {
  if (FindProgram(m_options.editor).empty()) {
    CurrentPrompt().Message(kDialUpNotInstalledMessage, UserPrompt::Kind::Error);
    return;
  }
  std::vector<std::string> words{m_options.editor};
  if (name.empty()) {
    words.emplace_back("--create");
  } else {
    // The editor opens a profile by its UUID.
    ChildRunOptions quick;
    quick.timeLimit = kListTimeLimit;
    const ChildRunResult uuid =
        RunChild({m_options.nmcli, "-g", "connection.uuid", "connection", "show", "id", Utf16ToUtf8(name)}, quick);
    const std::string id = LineWithoutEnd(uuid.output);
    if (!uuid.started || uuid.exitStatus != 0 || id.empty()) return;
    words.push_back("--edit=" + id);
  }
  ChildRunOptions options;
  options.timeLimit = kEditorTimeLimit;
  const ChildRunResult run = RunChild(words, options);
  if (!run.started || (run.exitStatus != 0 && !run.timedOut)) {
    char code[16];
    // 0xFFFFFFFF marks an editor that could not be started; exit status 1 shows as 0x00000001. Ten
    // characters and the NUL fit the 16 bytes.
    std::snprintf(code, sizeof code, "0x%08x", static_cast<unsigned>(run.started ? run.exitStatus : 0xFFFFFFFFu));
    CurrentPrompt().Message(u"ダイヤルアップネットワークの設定ができません。エラーコード " + Utf8ToUtf16(code),
                            UserPrompt::Kind::Error);
  }
}

}  // namespace taruvo

// The dial-up line on NetworkManager: a phone-book entry is a connection
// profile, brought up and down with nmcli (an argument vector, never a
// shell; the password handed over on a pipe, the user name set on the
// profile for this activation only), its states turned into the texts the
// status window shows. A hang-up takes down the line the last dial brought
// up or found up; the access decides whether a line found up stays.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/access/DialUpConnection.h"
#include "platform/process/ChildRun.h"

namespace taruvo {

class NmcliDialUp final : public DialUpConnection {
 public:
  struct Options {
    std::string program = "nmcli";  // found on PATH
    // How long one nmcli call may take before it is ended.
    std::chrono::milliseconds timeLimit{120'000};
    // The state texts as dialling goes on (any thread; the program posts them).
    std::function<void(const std::u16string&)> stateText;
  };

  NmcliDialUp() : NmcliDialUp(Options{}) {}
  explicit NmcliDialUp(Options options) : m_options(std::move(options)) {}

  // Whether nmcli is installed; without it every dial fails at once with
  // kDialUpNotAvailableText.
  bool Available() const;
  [[nodiscard]] bool Dial(const std::u16string& entry, const std::u16string& user, const std::u16string& password,
                          const std::atomic<bool>& stop, std::u16string& statusText, bool& reused) override;
  void HangUp() override;
  // Networking switched on when NetworkManager reports no connection, so
  // that it brings up its profiles that connect by themselves.
  void AutoDial() override;

 private:
  void State(const std::u16string& text) const;
  // The user name on the profile for its next activation (not saved).
  void SetUserName(const std::string& name, const std::string& type, const std::u16string& user,
                   const ChildRunOptions& options) const;

  Options m_options;
  std::string m_line;  // the profile of the line dialled or found up; empty when none
};

// One "-t" line of nmcli into its fields: ':' separates, "\:" and "\\" are escapes.
std::vector<std::string> NmcliTerseFields(std::string_view line);

// The failure text after an nmcli exit status and its error output.
std::u16string NmcliFailureText(int exitStatus, std::string_view errors);

}  // namespace taruvo

// The LAN check through nmcli's device list.
#include "appcore/dialup/NmcliNetworkState.h"

#include <sstream>
#include <string_view>

#include "appcore/dialup/NmcliDialUp.h"
#include "platform/process/ChildRun.h"

namespace taruvo {

bool NmcliNetworkState::LanConnected() const {
  ChildRunOptions options;
  options.timeLimit = m_timeLimit;
  const ChildRunResult run = RunChild({m_program, "-t", "-f", "TYPE,STATE", "device", "status"}, options);
  if (!run.started || run.exitStatus != 0) return false;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::vector<std::string> fields = NmcliTerseFields(line);
    if (fields.size() < 2 || (fields[0] != "ethernet" && fields[0] != "wifi")) continue;
    // "connected", or "connected (externally)" for a line another program set up.
    if (std::string_view(fields[1]).starts_with("connected")) return true;
  }
  return false;
}

}  // namespace taruvo

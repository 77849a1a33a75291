// Whether a wired or wireless connection is up, as NetworkManager reports
// its devices (nmcli, an argument vector); without NetworkManager none is.
#pragma once

#include <chrono>
#include <string>

#include "appcore/access/DialUpConnection.h"

namespace taruvo {

class NmcliNetworkState final : public NetworkState {
 public:
  explicit NmcliNetworkState(std::string program = "nmcli",
                             std::chrono::milliseconds timeLimit = std::chrono::seconds(20))
      : m_program(std::move(program)), m_timeLimit(timeLimit) {}

  // An ethernet or wifi device in a connected state.
  bool LanConnected() const override;

 private:
  std::string m_program;
  std::chrono::milliseconds m_timeLimit;
};

}  // namespace taruvo

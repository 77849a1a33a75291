// The dial-up entries on NetworkManager: its connection profiles (loopback
// left out), listed with nmcli and edited in nm-connection-editor, both run
// with an argument vector, never a shell.
#pragma once

#include <string>

#include "appcore/dialup/DialUpEntries.h"

namespace taruvo {

class NmcliDialUpEntries final : public DialUpEntries {
 public:
  struct Options {
    std::string nmcli = "nmcli";                     // found on PATH
    std::string editor = "nm-connection-editor";     // found on PATH
  };

  NmcliDialUpEntries() = default;
  explicit NmcliDialUpEntries(Options options) : m_options(std::move(options)) {}

  std::vector<std::u16string> Enumerate() override;
  void Edit(const std::u16string& name) override;

 private:
  Options m_options;
};

}  // namespace taruvo

// The system's dial-up entries as the dial-up page lists and edits them.
// The program's is NmcliDialUpEntries (NetworkManager's connection profiles).
#pragma once

#include <string>
#include <vector>

namespace taruvo {

inline constexpr char16_t kDialUpNotInstalledMessage[] = u"ダイヤルアップネットワークがインストールされていません。";

class DialUpEntries {
 public:
  virtual ~DialUpEntries() = default;
  // The entries' names in the system's order; empty where there are none or
  // no service answers.
  virtual std::vector<std::u16string> Enumerate() = 0;
  // The system's dialog for the named entry, or for a new one when name is
  // empty; returns when it ended. Its failures are told to the user here.
  virtual void Edit(const std::u16string& name) = 0;
};

}  // namespace taruvo

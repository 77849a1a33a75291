// The address book dialog a mail-address link opens, for tests of the links
// alone: keeps the entries of each request and shows nothing.
#pragma once

#include <string>
#include <vector>

#include "ui/hypertext/DesktopLinkLauncher.h"

namespace taruvo::test {

class RecordingWhosWhoDialog final : public WhosWhoDialog {
 public:
  void Run(const std::vector<std::u16string>& entries) override { m_requests.push_back(entries); }
  const std::vector<std::vector<std::u16string>>& Requests() const { return m_requests; }

 private:
  std::vector<std::vector<std::u16string>> m_requests;
};

}  // namespace taruvo::test

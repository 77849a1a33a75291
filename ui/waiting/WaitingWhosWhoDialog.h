// Stands in for the address book's Rid'o Zed dialog until it is built:
// keeps the entries of each request and shows nothing. The default link
// launcher pairs it with the waiting send dialog.
#pragma once

#include <string>
#include <vector>

#include "ui/hypertext/DesktopLinkLauncher.h"

namespace taruvo {

class WaitingWhosWhoDialog final : public WhosWhoDialog {
 public:
  void Run(const std::vector<std::u16string>& entries) override;
  const std::vector<std::vector<std::u16string>>& Requests() const { return m_requests; }

 private:
  std::vector<std::vector<std::u16string>> m_requests;
};

}  // namespace taruvo

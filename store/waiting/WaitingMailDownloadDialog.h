// Stands in for the mail transfer's download dialog until it exists: keeps
// the rows it was given and shows nothing. It is the installed default.
#pragma once

#include <utility>
#include <vector>

#include "foundation/WaitingNotice.h"
#include "store/services/MailDownloadDialog.h"

namespace taruvo {

class WaitingMailDownloadDialog final : public MailDownloadDialog {
 public:
  void ShowItems(std::vector<MDDITEM> rows) override {
    NoteWaitingUse("WaitingMailDownloadDialog");
    shown.push_back(std::move(rows));
  }
  std::vector<std::vector<MDDITEM>> shown;
};

}  // namespace taruvo

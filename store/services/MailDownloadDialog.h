// The dialog that lists the chosen articles' items on the lists of mails
// left on the servers (one row each), where the user reserves or cancels
// their download. It belongs to the mail transfer's windows, which the
// program installs; without one the rows are shown nowhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace taruvo {

// One row of the dialog.
struct MDDITEM {
  uint32_t accountId = 0;
  uint64_t itemId = 0;          // the server item's id
  std::u16string dateText;      // "06/05 10:20"
  std::u16string senderText;    // the first From entry's display name, or empty
  std::u16string subjectText;   // decoded
  uint32_t contentReceived = 0; // 1 when the article holds the whole mail
  uint32_t gone = 0;            // 1 when the item is known to be gone from its server
};

class MailDownloadDialog {
 public:
  virtual ~MailDownloadDialog() = default;
  // Shows the rows modally.
  virtual void ShowItems(std::vector<MDDITEM> rows) = 0;
};

// The installed dialog (one that shows nothing while none is installed).
MailDownloadDialog& CurrentMailDownloadDialog();
// Installs a dialog (null uninstalls it); returns the previous.
MailDownloadDialog* SetMailDownloadDialog(MailDownloadDialog* dialog);

}  // namespace taruvo

// The server-mail dialogs in the program: the download dialog the mailboxes
// open (installed for the program's run), and the header viewer and display
// refresh the account list's server-mails dialog uses.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "transfer/ui/CMailDownloadDialog.h"

class QWidget;

namespace taruvo {

class CReceiveMailListsContainer;

class ProgramServerMailDialogs {
 public:
  ProgramServerMailDialogs(CReceiveMailListsContainer& lists, std::function<QWidget*()> parent);
  ~ProgramServerMailDialogs();
  ProgramServerMailDialogs(const ProgramServerMailDialogs&) = delete;
  ProgramServerMailDialogs& operator=(const ProgramServerMailDialogs&) = delete;

 private:
  MailDownloadDialogService m_download;
  MailDownloadDialog* m_previous;
};

// Opens a header viewer on a server mail's stored header lines.
void ShowServerMailHeader(const std::vector<std::string>& lines);
// After the server lists changed: the open mailboxes show their marks anew.
void RefreshServerMailMarks();

}  // namespace taruvo

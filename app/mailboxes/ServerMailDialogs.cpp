/*
 * Installs the download dialog for as long as a ProgramServerMailDialogs lives, and offers free
 * functions for the header viewer and the marks.
 */
#include "app/mailboxes/ServerMailDialogs.h"

#include "store/room/AllLoadedStores.h"
#include "ui/reading/CHeaderViewerWnd.h"

namespace taruvo {

ProgramServerMailDialogs::ProgramServerMailDialogs(CReceiveMailListsContainer& lists, std::function<QWidget*()> parent)
    : m_download(lists, std::move(parent)), m_previous(SetMailDownloadDialog(&m_download)) {}

// Runs before m_download is destroyed, so the installed pointer does not outlive it.
ProgramServerMailDialogs::~ProgramServerMailDialogs() { (void)SetMailDownloadDialog(m_previous); }

void ShowServerMailHeader(const std::vector<std::string>& lines) {
  auto* viewer = new CHeaderViewerWnd;
  if (viewer->Create()) viewer->SetHeaderLines(lines);
}

void RefreshServerMailMarks() { (void)InvalidateAllDisplayInfo(); }

}  // namespace taruvo

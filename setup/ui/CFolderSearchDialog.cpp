/*
 * Drives a FolderSearch from a timer: every timeout steps the search for a bounded time, copies
 * new finds into the list and, once the state is no longer Running, stops the timer and opens the
 * list for a choice. OK hands the chosen line to the shared SetupFlow, and the dialog closes as
 * accepted only when that reports Installed.
 */
#include "setup/ui/CFolderSearchDialog.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "setup/SetupFlow.h"
#include "setup/SetupTexts.h"
#include "setup/ui/QtSetupWindows.h"
#include "setup/ui/SetupControlIds.h"
#include "setup/ui/SetupDialogSupport.h"

namespace taruvo {

CFolderSearchDialog::CFolderSearchDialog(QWidget* owner, SetupContext& context, QtSetupWindows& windows)
    : QDialog(owner), m_context(context), m_windows(windows), m_search(context.searchBound) {
  setObjectName(IdName(setup_ids::kSearchDialog));
  auto* layout = new QVBoxLayout(this);
  m_status = AddSetupLabel(this, kSearchRunning, setup_ids::kSearchStatus);
  layout->addWidget(m_status);
  m_list = new QListWidget(this);
  m_list->setObjectName(IdName(setup_ids::kFoundList));
  m_list->setSortingEnabled(true);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  m_list->setMinimumSize(480, 200);
  m_list->setEnabled(false);
  layout->addWidget(m_list);
  m_ok = AddOkCancelRow(*this, *layout);
  m_ok->setEnabled(false);
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
  PrepareSetupDialog(*this, m_context.title, u"(バージョンアップ)");
  // An unset searchRoots gives an empty list of starting folders; calling an empty std::function
  // would throw.
  m_search.Seed(m_context.searchRoots ? m_context.searchRoots() : std::vector<std::filesystem::path>{});
  // At interval 0 Qt fires the timer whenever the event loop has worked off its pending events, so
  // slices alternate with painting and clicks.
  m_timer.setInterval(0);
  connect(&m_timer, &QTimer::timeout, this, [this] { SearchSlice(); });
  m_timer.start();
}

CFolderSearchDialog::~CFolderSearchDialog() { m_search.Clear(); }

void CFolderSearchDialog::SearchSlice() {
  const auto until = std::chrono::steady_clock::now() + m_context.searchSlice;
  // The step comes before the clock check, so even a slice of 0 ms makes one step. At 20 ms the
  // loop ends after the first step that finishes past the limit, or at once when the search is
  // over.
  while (m_search.Step() == FolderSearch::State::Running && std::chrono::steady_clock::now() < until) {
  }
  ListNewFinds();
  if (m_search.CurrentState() != FolderSearch::State::Running) SearchEnded();
}

void CFolderSearchDialog::ListNewFinds() {
  // The list sorts itself; only the finds of this slice are added.
  for (const std::string& folder : m_search.Finds()) {
    // Finds() is walked from its start in every slice; insert().second is true only for a folder
    // not listed before, so three old finds and one new one add one line.
    if (m_listed.insert(folder).second) m_list->addItem(ToQString(Utf8ToUtf16(folder)));
  }
}

void CFolderSearchDialog::SearchEnded() {
  m_timer.stop();
  const bool full = m_search.CurrentState() == FolderSearch::State::StackFull;
  const bool found = m_list->count() > 0;
  // A full stack outranks the count: with StackFull and two finds the text is kSearchTooMany, not
  // kSearchFound.
  m_status->setText(ToQString(ReplacePlaceholder(full ? kSearchTooMany : found ? kSearchFound : kSearchNothing)));
  m_list->setEnabled(true);
  // A search cut short may have missed the installation: OK stays open, and
  // without a chosen line it asks for one.
  m_ok->setEnabled(full || found);
  m_search.Clear();
}

void CFolderSearchDialog::accept() {
  // A double click on the list calls accept() without going through the OK button, so the button's
  // state is checked here.
  if (!m_ok->isEnabled()) return;
  QListWidgetItem* chosen = m_list->currentItem();
  // Qt's current item need not be selected, so both are tested before the line counts as chosen.
  if (chosen == nullptr || !chosen->isSelected()) {
    m_context.prompt.Message(kMsgChooseTarget, UserPrompt::Kind::Warning);
    return;
  }
  m_windows.SetOwner(this);
  const InstallTarget target{PathFromWide(FromQString(chosen->text())), {}};
  if (m_context.flow.RunInstall(target) == InstallResult::Installed) QDialog::accept();
}

void CFolderSearchDialog::reject() {
  // The timer stops first, so that no later slice steps a search that has been cleared.
  m_timer.stop();
  m_search.Clear();
  QDialog::reject();
}

}  // namespace taruvo

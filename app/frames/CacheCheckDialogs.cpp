// The Unicode-cache check's window as the progress dialog.
#include "app/frames/CacheCheckDialogs.h"

#include <QApplication>

#include "migrate/ui/CCreatingUnicodeCacheDialog.h"

namespace taruvo {
namespace {

// Passes a cache check's state to its progress dialog and the dialog's cancel back. The run's
// counters and cancel flag live in the inherited window; the dialog holds copies, so they are
// copied over before it redraws them. Cancelling is polled, seen when counters or progress are
// reported and not on the phase change.
class CacheCheckDialogWindow final : public UnicodeCacheCheckWindow {
 public:
  CacheCheckDialogWindow()
      : m_dialog(std::make_unique<CCreatingUnicodeCacheDialog>(false, QApplication::activeModalWidget())) {
    m_dialog->SetPhase(CacheRebuildProgress::Phase::Checking);
  }

  void SetRepairPhase() override {
    m_dialog->SetPhase(CacheRebuildProgress::Phase::Creating);
    Follow();
  }
  void UpdateCounters() override {
    Follow();
    m_dialog->UpdateCounters();
    TakeCancel();
  }
  void AddProgress(uint64_t bytes) override {
    m_dialog->AddProgress(bytes);
    TakeCancel();
  }

 private:
  // The dialog shows this run's counters.
  void Follow() {
    m_dialog->checked = checked;
    m_dialog->withoutCache = withoutCache;
    m_dialog->broken = broken;
    m_dialog->notMime = notMime;
    m_dialog->created = created;
    m_dialog->dropped = dropped;
  }
  // "中止" stops the check or the repair.
  void TakeCancel() {
    // Only ever sets the flag, so a cancel once taken stays in force for the rest of the run.
    if (m_dialog->Cancelled()) cancel = true;
  }

  std::unique_ptr<CCreatingUnicodeCacheDialog> m_dialog;
};

}  // namespace

std::unique_ptr<UnicodeCacheCheckWindow> CacheCheckDialogs::Open() { return std::make_unique<CacheCheckDialogWindow>(); }

}  // namespace taruvo

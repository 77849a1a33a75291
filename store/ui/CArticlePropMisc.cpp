// Layout and buttons of the Unicode-cache page.
#include "store/ui/CArticlePropMisc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "store/files/StoreReport.h"
#include "store/room/CMailArticleData.h"
#include "store/room/UnicodeCacheMaintenance.h"
#include "store/services/UnicodeCacheCheckWindows.h"

namespace taruvo {

// Both buttons are connected even when store is null; the handlers test for that themselves.
CArticlePropMisc::CArticlePropMisc(CMailArticleData* store, QWidget* parent)
    : ArticlePropertyPage(parent), m_store(store), m_result(MakeLabel(QString(), kResultId)) {
  setObjectName(IdName(kDialogId));
  auto* layout = new QVBoxLayout(this);
  auto* group = new QGroupBox(QStringLiteral("Uキャッシュ"));
  auto* row = new QHBoxLayout(group);
  auto* check = new QPushButton(QStringLiteral("チェック・修復(&C)"));
  check->setObjectName(IdName(kCheckId));
  auto* remove = new QPushButton(QStringLiteral("削除(&D)"));
  remove->setObjectName(IdName(kDeleteId));
  row->addWidget(check);
  row->addWidget(remove);
  layout->addWidget(group);
  layout->addWidget(m_result);
  layout->addStretch();
  connect(check, &QPushButton::clicked, this, &CArticlePropMisc::OnCheck);
  connect(remove, &QPushButton::clicked, this, &CArticlePropMisc::OnDelete);
}

// Runs the check and, if it counted broken entries, the repair, then shows the outcome in the
// result label. The label is cleared first so that an earlier outcome does not stand there during
// the run.
void CArticlePropMisc::OnCheck() {
  if (m_store == nullptr) return;
  m_result->clear();
  // This text stands when the check finishes with nothing broken; the other outcomes replace it.
  QString result = QStringLiteral("正常です");
  // m_progress is reused by each run without a window, so a cancel or a count left from the
  // previous run has to be reset.
  m_progress.cancel = false;
  m_progress.broken = 0;
  // The progress window, while the check and the repair run; without one
  // the page's own progress counts.
  UnicodeCacheCheckWindows* windows = CurrentUnicodeCacheCheckWindows();
  std::unique_ptr<UnicodeCacheCheckWindow> window = windows != nullptr ? windows->Open() : nullptr;
  // The reference may point into the window, so the window must stay open until the last use of
  // progress below.
  UnicodeCacheProgress& progress = window ? static_cast<UnicodeCacheProgress&>(*window) : m_progress;
  switch (UnicodeCacheMaintenance(*m_store).CheckUnicodeCache(false, progress)) {
    case UnicodeCacheMaintenance::CacheCheckResult::Cancelled:
      result = QStringLiteral("中止しました");
      break;
    case UnicodeCacheMaintenance::CacheCheckResult::Unopenable:
      result = QStringLiteral("Ｕキャッシュファイルを開けません");
      break;
    case UnicodeCacheMaintenance::CacheCheckResult::Done:
      // The count left by the check decides: 0 skips the repair, while 3 switches an open window
      // to its repair phase and rebuilds the cache.
      if (progress.broken > 0) {
        if (window) window->SetRepairPhase();
        if (const Outcome rebuilt = UnicodeCacheMaintenance(*m_store).RebuildUnicodeCache(false, progress);
            !rebuilt) {
          ShowFailure(rebuilt.Error());
        }
        // Cancelled() is asked again because the user can also stop during the repair.
        result = progress.Cancelled() ? QStringLiteral("中止しました") : QStringLiteral("修復しました");
      }
      break;
  }
  window.reset();  // closes the window before the result shows
  // Reports the store gathered are shown before the result text is set.
  ShowReports();
  m_result->setText(result);
}

// Follows the same order as OnCheck: clear the label, run the command, show the reports, set the
// text.
void CArticlePropMisc::OnDelete() {
  if (m_store == nullptr) return;
  m_result->clear();
  (void)UnicodeCacheMaintenance(*m_store).DiscardUnicodeCache(false);
  ShowReports();
  m_result->setText(QStringLiteral("削除しました"));
}

// Uses m_store without a test, so callers must have ruled out null first, as both button handlers
// do.
void CArticlePropMisc::ShowReports() {
  for (const StoreReport& report : m_store->TakeReports()) ShowFailure(report.failure, report.kind);
}

}  // namespace taruvo

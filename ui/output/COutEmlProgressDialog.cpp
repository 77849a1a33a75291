// The EML output's progress.
#include "ui/output/COutEmlProgressDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "foundation/ui/ControlNames.h"

namespace taruvo {

namespace {

// Shows the counters of a running output job by polling: a timer reads them from the job, and the
// stop button writes only the cancel flag back. The job is held by reference and must outlive the
// dialog.
constexpr int kEmlRefreshMs = 100;

// QProgressBar counts in int, so a count of 3000000000 is cut to 1073741824 before the cast.
int EmlBarValue(uint32_t n) { return static_cast<int>(std::min<uint32_t>(n, 1u << 30)); }

}  // namespace

COutEmlProgressDialog::COutEmlProgressDialog(EMLOUTPUTJOB& job, QWidget* parent)
    : QDialog(parent), m_job(job), m_text(new QLabel), m_bar(new QProgressBar) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("EMLファイル出力"));
  auto* layout = new QVBoxLayout(this);
  m_text->setObjectName(IdName(kTextId));
  m_text->setMinimumWidth(280);
  layout->addWidget(m_text);
  m_bar->setObjectName(IdName(kBarId));
  m_bar->setRange(0, EmlBarValue(job.mimeCount));
  m_bar->setTextVisible(false);
  layout->addWidget(m_bar);
  auto* buttons = new QDialogButtonBox;
  QPushButton* stop = buttons->addButton(QStringLiteral("中止"), QDialogButtonBox::RejectRole);
  stop->setObjectName(IdName(2));
  connect(buttons, &QDialogButtonBox::rejected, this, &COutEmlProgressDialog::reject);
  layout->addWidget(buttons);
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &COutEmlProgressDialog::Refresh);
  timer->start(kEmlRefreshMs);
  Refresh();
  m_hold.Hold(parent, this);
  show();
}


void COutEmlProgressDialog::Refresh() {
  // QProgressBar ignores a value above its maximum, so the value is cut to it and the bar can
  // still fill up.
  m_bar->setValue(std::min(EmlBarValue(m_job.writtenCount), m_bar->maximum()));
  m_text->setText(QStringLiteral("出力しています(%1/%2)...").arg(m_job.writtenCount).arg(m_job.mimeCount));
}

// Hides without calling QDialog::reject(), so the dialog does not finish here; the timer goes on
// until the object is destroyed.
void COutEmlProgressDialog::reject() {
  m_job.cancel = 1;
  hide();
}

}  // namespace taruvo

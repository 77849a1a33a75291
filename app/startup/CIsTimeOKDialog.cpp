// The first-run clock check.
#include "app/startup/CIsTimeOKDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "appcore/startup/ClockCheck.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/SentenceLabel.h"

namespace taruvo {

// Shows the time from a clock function beside the question and reads it again on a timer the
// dialog owns. An empty clock is replaced by the system one, so Refresh can call it unchecked.
// Refresh also needs the time label, which is therefore built before the first call.
CIsTimeOKDialog::CIsTimeOKDialog(std::function<std::time_t()> clock, QWidget* parent)
    : QDialog(parent), m_clock(clock ? std::move(clock) : [] { return std::time(nullptr); }) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("タルボ"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewSentenceLabel(QStringLiteral(
      "時計は合っていますか？\n合っていない場合は[キャンセル]を押してタルボを終了してから時計を合わせてください。")));
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("現在時刻：")));
  m_time = new QLabel;
  m_time->setObjectName(QString::number(kTimeId));
  row->addWidget(m_time, 1);
  layout->addLayout(row);
  layout->addWidget(new DialogButtonRow(this));

  // Fills the label at once; the timer's first tick comes only 100 ms later.
  Refresh();
  // Ten times a second, so the minute changes on screen when it does.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, &CIsTimeOKDialog::Refresh);
  timer->start(100);
}

void CIsTimeOKDialog::Refresh() {
  const QString text = ToQString(ClockDialogText(m_clock()));
  // m_shown starts empty, so the first real text passes; ticks that give the same text end here.
  if (text == m_shown) return;
  m_shown = text;
  m_time->setText(text);
}

}  // namespace taruvo

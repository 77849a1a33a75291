/*
 * Keeps the running counts of a search and shows them while the search is still on the call stack.
 * The search reports through the StringSearchProgress methods; counting changes plain integers,
 * and Refresh copies them to the labels now and then. Stopping is cooperative: the button and Esc
 * set a flag that the search reads through IsCancelled, and whoever started the search hides the
 * window.
 */
#include "sort/ui/CTSearchingDialog.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "sort/stringsearch/SearchResultWindows.h"
#include "sort/ui/SearchDialogTexts.h"

namespace taruvo {

CTSearchingDialog::CTSearchingDialog(const std::u16string& expressionText, bool exclude, QWidget* parent)
    : QDialog(parent) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(QStringLiteral("検索中..."));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  const auto addRow = [&](const QString& caption, int id, const QString& text) {
    const int row = grid->rowCount();
    auto* label = new QLabel(caption);
    auto* value = new QLabel(text);
    value->setObjectName(IdName(id));
    value->setTextFormat(Qt::PlainText);
    grid->addWidget(label, row, 0);
    grid->addWidget(value, row, 1);
    return std::pair{label, value};
  };
  addRow(QStringLiteral("検索文字列"), kExpressionId, ToQString(expressionText));
  m_roomName = addRow(QStringLiteral("検索中の場所"), kRoomNameId, {}).second;
  m_processedLabel = addRow(QStringLiteral("検索したアーティクル数"), kProcessedId, QStringLiteral("0")).second;
  // addRow returns the caption before the value; this caption also needs a name, because its
  // wording depends on exclude.
  auto [foundCaption, found] = addRow(exclude ? QString::fromUtf16(kRemainingCountLabel) : QString::fromUtf16(kFoundCountLabel), kFoundId,
                                      QStringLiteral("0"));
  foundCaption->setObjectName(IdName(kFoundLabelId));
  m_foundLabel = found;
  layout->addLayout(grid);
  m_damagedGroup = MakeDamagedGroup(m_damagedLabel);
  m_damagedGroup->hide();
  layout->addWidget(m_damagedGroup);
  auto* stop = new QPushButton(QStringLiteral("検索中止"));
  stop->setObjectName(IdName(kStopId));
  // The click arrives only while events are being dispatched, so a search that never calls
  // DispatchMessages could not be stopped.
  connect(stop, &QPushButton::clicked, this, [this] { m_cancelled = true; });
  layout->addWidget(stop, 0, Qt::AlignHCenter);
}

void CTSearchingDialog::SetRoomName(const std::u16string& name) {
  m_roomName->setText(ToQString(name));
  Refresh();
}

void CTSearchingDialog::CountProcessed() {
  // The labels may lag: after 1234 articles in one mailbox the last refresh from here was at 1000.
  if (++m_processed % kRefreshEvery == 0) Refresh();
}

void CTSearchingDialog::DispatchMessages(bool all) {
  // One pass over what waits lets the stop button and repaints through;
  // with all, everything that waits is done.
  QCoreApplication::processEvents(all ? QEventLoop::AllEvents : QEventLoop::ExcludeSocketNotifiers);
}

void CTSearchingDialog::HitsReset() { CurrentSearchResultWindows().HitsReset(); }

void CTSearchingDialog::Refresh() {
  m_processedLabel->setText(QString::number(m_processed));
  m_foundLabel->setText(QString::number(m_found));
  m_damagedLabel->setText(QString::number(m_damaged));
  if (m_damaged > 0) m_damagedGroup->show();
  // repaint draws at once, without waiting for the event loop that the search is holding up.
  if (isVisible()) repaint();
}

}  // namespace taruvo

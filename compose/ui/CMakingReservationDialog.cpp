// The run-kind dialog of a reservation.
#include "compose/ui/CMakingReservationDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPainter>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/marks/CTArticleMark.h"

namespace taruvo {
namespace {

// The run-kind mark beside a radio button; a click on it is a click on the
// button.
class RunKindMarkIcon final : public QWidget {
 public:
  RunKindMarkIcon(int state, QRadioButton* linked, QWidget* parent) : QWidget(parent), m_state(state), m_linked(linked) {
    m_mark.LoadForFontHeight(fontMetrics().height());
    setFixedSize(m_mark.CellSize().expandedTo(QSize(8, 8)));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    m_mark.DrawMark(painter, 0, 0, kMarkExtra2, m_state);
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) m_linked->click();
  }

 private:
  CTArticleMark m_mark;
  int m_state;
  QRadioButton* m_linked;
};

constexpr const char16_t* kRunKindTexts[4] = {u"次のアクセスで実行(&G)", u"次の次のアクセスで実行(&N)",
                                               u"次のタイマーアクセスで実行(&T)", u"解除するまで保留(&P)"};

}  // namespace

CMakingReservationDialog::CMakingReservationDialog(int choice, bool cancelAllowed, QWidget* parent)
    : QDialog(parent), m_group(new QButtonGroup(this)), m_cancelAllowed(cancelAllowed) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("予約"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("予約実行の方法"));
  auto* grid = new QGridLayout(box);
  for (int kind = 0; kind < 4; ++kind) {
    auto* radio = new QRadioButton(QString::fromUtf16(kRunKindTexts[kind]));
    radio->setObjectName(QString::number(kRadioIds[kind]));
    m_group->addButton(radio, kind);
    auto* icon = new RunKindMarkIcon(kind, radio, box);
    icon->setObjectName(QString::number(kIconIds[kind]));
    grid->addWidget(icon, kind, 0);
    grid->addWidget(radio, kind, 1);
  }
  if (QAbstractButton* chosen = m_group->button(choice)) chosen->setChecked(true);
  layout->addWidget(box);
  auto* buttons = new DialogButtonRow(this, kHelpId, &CMakingReservationDialog::helpRequested);
  if (!cancelAllowed) {
    buttons->Cancel()->setEnabled(false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  layout->addWidget(buttons);
}

int CMakingReservationDialog::Choice() const { return m_group->checkedId(); }

void CMakingReservationDialog::reject() {
  if (m_cancelAllowed) QDialog::reject();
}

void CMakingReservationDialog::closeEvent(QCloseEvent* event) {
  if (m_cancelAllowed) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

std::optional<uint32_t> QtReservationKindChooser::ChooseKind(uint32_t kind, bool cancelAllowed) {
  CMakingReservationDialog dialog(static_cast<int>(kind), cancelAllowed, m_parent);
  if (dialog.exec() != QDialog::Accepted || dialog.Choice() < 0) return std::nullopt;
  return static_cast<uint32_t>(dialog.Choice());
}

}  // namespace taruvo

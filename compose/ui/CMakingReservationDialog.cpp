// The run-kind dialog of a reservation.
#include "compose/ui/CMakingReservationDialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "ui/controlcenter/CTCCMarkIcon.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/marks/CTArticleMark.h"

namespace taruvo {
namespace {

// Asks in which of four ways a reservation is to run and returns the choice as a number from 0 to
// 3. That number is at once the text's index, the button's id in the group, the number given for
// the mark and the grid row, so the arrays must keep the same order. QtReservationKindChooser runs
// the dialog and turns the result into an optional kind. If cancelling is not allowed, the
// buttons, reject() and closeEvent() together keep the dialog open until OK.
constexpr const char16_t* kRunKindTexts[4] = {u"次のアクセスで実行(&G)", u"次の次のアクセスで実行(&N)",
                                               u"次のタイマーアクセスで実行(&T)", u"解除するまで保留(&P)"};

}  // namespace

CMakingReservationDialog::CMakingReservationDialog(int choice, bool cancelAllowed, QWidget* parent)
    : QDialog(parent),
      m_group(new QButtonGroup(this)),
      m_cancelAllowed(cancelAllowed),
      m_marks(std::make_unique<CTArticleMark>()) {
  // Must come before the icons are made, since their size is taken from the loaded cells.
  m_marks->LoadForFontHeight(fontMetrics().height());
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("予約"));
  auto* layout = new QVBoxLayout(this);
  auto* box = new QGroupBox(QStringLiteral("予約実行の方法"));
  auto* grid = new QGridLayout(box);
  for (int kind = 0; kind < 4; ++kind) {
    auto* radio = new QRadioButton(QString::fromUtf16(kRunKindTexts[kind]));
    radio->setObjectName(QString::number(kRadioIds[kind]));
    // The id is given explicitly because Choice() returns it as the kind; ids the group assigns
    // itself are negative.
    m_group->addButton(radio, kind);
    // The run kind's mark; a press and a release on it are the radio
    // button's, at the same point.
    auto* icon = new CTCCMarkIcon(box);
    icon->SetMark(m_marks.get(), kMarkExtra2, static_cast<uint32_t>(kind), kRadioIds[kind]);
    // At least 8 by 8 pixels: a 16 by 16 cell stays as it is, an empty one becomes 8 by 8.
    icon->setFixedSize(m_marks->CellSize().expandedTo(QSize(8, 8)));
    icon->setObjectName(QString::number(kIconIds[kind]));
    grid->addWidget(icon, kind, 0);
    grid->addWidget(radio, kind, 1);
  }
  // A choice outside 0 to 3 finds no button and leaves all four unchecked; Choice() is then -1.
  if (QAbstractButton* chosen = m_group->button(choice)) chosen->setChecked(true);
  layout->addWidget(box);
  auto* buttons = new DialogButtonRow(this, kHelpId, &CMakingReservationDialog::helpRequested);
  if (!cancelAllowed) {
    buttons->Cancel()->setEnabled(false);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
  }
  layout->addWidget(buttons);
}

CMakingReservationDialog::~CMakingReservationDialog() = default;

int CMakingReservationDialog::Choice() const { return m_group->checkedId(); }

void CMakingReservationDialog::reject() {
  // Escape arrives here even when the cancel button is disabled, so it has to be stopped here too.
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
  // Without a checked button Choice() is -1, which the cast below would turn into 4294967295.
  if (dialog.exec() != QDialog::Accepted || dialog.Choice() < 0) return std::nullopt;
  return static_cast<uint32_t>(dialog.Choice());
}

}  // namespace taruvo

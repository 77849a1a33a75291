// The scanning dialog.
#include "migrate/ui/CFileMaintainScanningDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

// Shows which room a scan is at and how many remain, while the scan itself runs in the caller. The
// constructor shows the window, and the scan then calls SetRoom as it moves on. The abort button
// goes through reject(), which sets a flag for the scan to read through Aborted(); the window does
// not close itself, and the flag is not cleared again.
CFileMaintainScanningDialog::CFileMaintainScanningDialog(const QString& caption, QWidget* parent) : QDialog(parent) {
  setObjectName(IdName(kDialogId));
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("ログファイルをスキャンしています...")));
  m_room = new QLineEdit;
  m_room->setObjectName(IdName(kRoomNameId));
  m_room->setReadOnly(true);
  m_room->setMinimumWidth(280);
  layout->addWidget(m_room);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("残")));
  m_remaining = new QLineEdit;
  m_remaining->setObjectName(IdName(kRemainingId));
  m_remaining->setReadOnly(true);
  row->addWidget(m_remaining);
  auto* buttons = new QDialogButtonBox;
  QPushButton* abort = buttons->addButton(QStringLiteral("中断"), QDialogButtonBox::RejectRole);
  abort->setObjectName(IdName(2));
  connect(buttons, &QDialogButtonBox::rejected, this, &CFileMaintainScanningDialog::reject);
  row->addWidget(buttons);
  layout->addLayout(row);
  m_hold.Hold(parent, this);
  show();
}


void CFileMaintainScanningDialog::SetRoom(std::u16string_view name, size_t remaining) {
  m_room->setText(ToQString(name));
  m_remaining->setText(QString::number(remaining));
  // setText only schedules painting; repaint() draws the fields at once. The event run after it
  // delivers a waiting click, so Aborted() is up to date when SetRoom returns.
  m_room->repaint();
  m_remaining->repaint();
  QApplication::processEvents();
}

}  // namespace taruvo

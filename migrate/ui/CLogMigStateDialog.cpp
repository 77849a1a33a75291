// The progress dialog of a predecessor mailbox's import.
#include "migrate/ui/CLogMigStateDialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

// Gives each mailbox import its own progress window and keeps the main window disabled while the
// import runs. LogMigStateProgress receives the import's calls: Open creates a dialog, Refresh
// copies the counts into it, and Complete releases the main window and allows closing. The dialogs
// outlive their import, so this list holds the open ones, oldest first. The constructor adds to it
// and enforces the limit, and the destructor removes the entry.
std::vector<CLogMigStateDialog*> g_openDialogs;
// Shared by successive dialogs: Place() uses it for one and moves it on for the next.
QPoint g_placementOffset;

QLineEdit* LogMigField(int id) {
  auto* field = new QLineEdit;
  field->setObjectName(IdName(id));
  field->setReadOnly(true);
  return field;
}

}  // namespace

CLogMigStateDialog::CLogMigStateDialog(const OldMailBoxImportCounts& counts, QWidget* mainWindow)
    : QDialog(nullptr), m_mainWindow(mainWindow) {
  setObjectName(IdName(kDialogId));
  // The dialog has no parent to delete it. It goes when it is closed, when the limit pushes it
  // out, or through DestroyAll.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("メールログ変換中..."));
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  m_source = LogMigField(kSourceId);
  m_target = LogMigField(kTargetId);
  fields->addRow(QStringLiteral("取り込み元"), m_source);
  fields->addRow(QStringLiteral("取り込み先"), m_target);
  const QString labels[8] = {QStringLiteral("総アーティクル数"), QStringLiteral("取り込み済アーティクル"),
                             QStringLiteral("受信メール"),       QStringLiteral("送信メール"),
                             QStringLiteral("取り込み不可アーティクル"), QStringLiteral("送信簿"),
                             QStringLiteral("不在通知"),         QStringLiteral("バイナリメール")};
  // labels, kCounterIds and the values array in Refresh share this index, so their order has to
  // stay the same.
  for (int i = 0; i < 8; ++i) {
    m_counters[i] = LogMigField(kCounterIds[i]);
    fields->addRow(labels[i], m_counters[i]);
  }
  layout->addLayout(fields);
  m_progress = new QProgressBar;
  m_progress->setObjectName(IdName(kProgressId));
  layout->addWidget(m_progress);
  m_message = new QLabel(QStringLiteral("メールログを取り込んでいます..."));
  m_message->setObjectName(IdName(kMessageId));
  layout->addWidget(m_message);
  auto* notice = new QLabel(QStringLiteral(
      "★注意★　同じ名前が既存のため、新しいメールウィンドウを作成しました。必要であれば、取り込み完了後にアーティクル移動等を行ってください。"));
  notice->setObjectName(IdName(kNoticeId));
  notice->setWordWrap(true);
  notice->setVisible(counts.numbered);
  layout->addWidget(notice);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  m_close = new QPushButton(QStringLiteral("閉じる"));
  m_close->setObjectName(IdName(kCloseId));
  m_close->setEnabled(false);
  connect(m_close, &QPushButton::clicked, this, &QDialog::close);
  row->addWidget(m_close);
  layout->addLayout(row);
  Refresh(counts);

  // The new dialog is counted first: as the ninth it makes the size 9, above kMaxOpen, and the
  // front one is removed. That one is already off the list when deleted, so its destructor's erase
  // finds nothing.
  g_openDialogs.push_back(this);
  while (g_openDialogs.size() > static_cast<size_t>(kMaxOpen)) {
    CLogMigStateDialog* oldest = g_openDialogs.front();
    g_openDialogs.erase(g_openDialogs.begin());
    // A dialog still importing gives the main window back as it goes.
    oldest->GiveBackMainWindow();
    delete oldest;
  }
  // Has to follow the loop above, since removing a dialog that is still importing enables the main
  // window again.
  if (m_mainWindow != nullptr) m_mainWindow->setEnabled(false);
  Place();
  show();
}

// Every way out ends here, so a dialog destroyed in the middle of an import does not leave the
// main window disabled. m_mainWindow is a plain pointer, so the main window must outlive a dialog
// that is still importing.
CLogMigStateDialog::~CLogMigStateDialog() {
  GiveBackMainWindow();
  std::erase(g_openDialogs, this);
}

// Clearing the pointer makes a second call do nothing. A finished dialog therefore cannot enable
// the main window while a later import has it disabled.
void CLogMigStateDialog::GiveBackMainWindow() {
  if (!m_completed && m_mainWindow != nullptr) m_mainWindow->setEnabled(true);
  m_mainWindow = nullptr;
}

void CLogMigStateDialog::Refresh(const OldMailBoxImportCounts& counts) {
  m_source->setText(ToQString(counts.sourceName));
  m_target->setText(ToQString(counts.targetName));
  const int32_t values[8] = {counts.total,         counts.imported, counts.received,       counts.sent,
                             counts.notImportable, counts.sendBook, counts.absenceNotices, counts.binaryMails};
  for (int i = 0; i < 8; ++i) m_counters[i]->setText(QString::number(values[i]));
  // A range of 0 to 0 would show a busy indicator, so an empty mailbox gets a full bar, 1 of 1.
  if (counts.total == 0) {
    m_progress->setRange(0, 1);
    m_progress->setValue(1);
  } else {
    m_progress->setRange(0, counts.total);
    // Articles that cannot be imported count as dealt with: 30 imported and 5 not importable out
    // of 50 put the bar at 35. The cap keeps the value within the range.
    m_progress->setValue(std::min(counts.total, counts.imported + counts.notImportable));
  }
}

void CLogMigStateDialog::Complete(const OldMailBoxImportCounts& counts) {
  Refresh(counts);
  m_message->setText(QStringLiteral("取り込みが終了しました。"));
  setWindowTitle(QStringLiteral("メールログ変換完了"));
  m_close->setEnabled(true);
  if (m_mainWindow != nullptr) m_mainWindow->setEnabled(true);
  m_mainWindow = nullptr;
  // From here on closeEvent and reject() let the dialog go.
  m_completed = true;
}

// Once the import is complete, the accepted event leads to deletion through WA_DeleteOnClose.
void CLogMigStateDialog::closeEvent(QCloseEvent* event) {
  // The window's own Close stays off while the import runs.
  if (!m_completed) {
    event->ignore();
    return;
  }
  // Not QDialog's own handler: it closes by calling reject(), which closes
  // here, and the nested close is refused while this one runs, so the
  // dialog would never go.
  event->accept();
}

// Escape arrives here and does nothing during the import. Afterwards it takes the same way as the
// button, through close(), so the dialog is deleted too.
void CLogMigStateDialog::reject() {
  if (m_completed) close();
}

void CLogMigStateDialog::Place() {
  const QScreen* screen = QApplication::primaryScreen();
  const QRect area = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // The size has to be settled before the checks below can use it.
  adjustSize();
  const QSize size = frameGeometry().size();
  // Each axis returns to the edge on its own. On an area 1024 wide, an offset of 500 and a width
  // of 600 reach 1100, past 1023, so x restarts at 0 while y goes on.
  if (area.left() + g_placementOffset.x() + size.width() > area.right()) g_placementOffset.setX(0);
  if (area.top() + g_placementOffset.y() + size.height() > area.bottom()) g_placementOffset.setY(0);
  move(area.topLeft() + g_placementOffset);
  const int caption = style()->pixelMetric(QStyle::PM_TitleBarHeight);
  // One title bar height right and down leaves the caption of the dialog before it in view.
  g_placementOffset += QPoint(caption, caption);
}

const std::vector<CLogMigStateDialog*>& CLogMigStateDialog::OpenDialogs() { return g_openDialogs; }

void CLogMigStateDialog::DestroyAll() {
  // The destructor shortens the list, so the front is read anew each time instead of iterating
  // over it.
  while (!g_openDialogs.empty()) {
    CLogMigStateDialog* dialog = g_openDialogs.front();
    delete dialog;  // its destructor takes it off the list
  }
}

void CLogMigStateDialog::ResetPlacement() { g_placementOffset = QPoint(); }

void LogMigStateProgress::Open(const OldMailBoxImportCounts& counts) {
  // The dialog of the mailbox before is only let go of here; it stays open and on the list.
  m_dialog = new CLogMigStateDialog(counts, m_mainWindow);
  QApplication::processEvents();
}

void LogMigStateProgress::Refresh(const OldMailBoxImportCounts& counts) {
  // The QPointer turns null when the dialog is destroyed during the import, for example by
  // DestroyAll, and the import then goes on without a display.
  if (m_dialog) m_dialog->Refresh(counts);
  // The other windows repaint and the dialogs can be moved meanwhile.
  QApplication::processEvents();
}

// With no dialog left to give the main window back, it is enabled directly.
void LogMigStateProgress::Complete(const OldMailBoxImportCounts& counts) {
  if (m_dialog) {
    m_dialog->Complete(counts);
  } else if (m_mainWindow != nullptr) {
    m_mainWindow->setEnabled(true);
  }
}

}  // namespace taruvo

// The attached-files bar (see CAttachedFilesBar.h).
#include "compose/ui/CAttachedFilesBar.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "compose/ui/CExtractAttachedFilesDialog.h"
#include "foundation/ui/QtText.h"
#include "platform/text/WideText.h"

namespace taruvo {

// Shows the attached files of a mail as a line of text and leads from a double click to the
// extract dialog. SetFiles replaces the list, rebuilds the label text and shows or hides the bar.
// A left double click, on the label or on the frame around it, queues OnExtract, which runs the
// dialog over the files held at that time. StackOverBar puts the bar below some other content in a
// new widget.
std::u16string AttachedFilesBarText(const std::vector<AttachedFileEntry>& files) {
  if (files.empty()) return {};
  std::u16string text = Utf8ToUtf16(std::to_string(files.size()));
  text += u" 個の添付ファイルがあります。ここをダブルクリックすると取り出せます。\r\n";
  for (const AttachedFileEntry& file : files) text += WideFromPath(file.path.filename()) + u"  ";
  return text;
}

CAttachedFilesBar::CAttachedFilesBar(QWidget* parent) : QFrame(parent), m_text(new QLabel) {
  setObjectName(QString::number(kBarId));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  m_text->setObjectName(QString::number(kTextId));
  m_text->setTextFormat(Qt::PlainText);
  // The label covers most of the bar, so its double clicks are caught here; the frame's own come
  // through mouseDoubleClickEvent.
  m_text->installEventFilter(this);
  layout->addWidget(m_text);
  hide();
}

void CAttachedFilesBar::SetFiles(std::vector<AttachedFileEntry> files) {
  m_files = std::move(files);
  // The label shows lines, not the mail's CR LF pairs.
  QString text = ToQString(AttachedFilesBarText(m_files));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  m_text->setText(text);
  setVisible(!m_files.empty());
}

QString CAttachedFilesBar::Text() const { return m_text->text(); }

void CAttachedFilesBar::OnExtract() {
  // Checked again because the call was queued: the files may have been cleared since the click.
  if (CanExtract()) RunExtractDialog();
}

void CAttachedFilesBar::RunExtractDialog() {
  CExtractAttachedFilesDialog dialog(m_files, m_frame, window());
  dialog.exec();
}

bool CAttachedFilesBar::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    // Posted, so that the double click has ended before the dialog runs.
    QMetaObject::invokeMethod(this, &CAttachedFilesBar::OnExtract, Qt::QueuedConnection);
    // Consumed, so that the click does not go on to the bar and queue OnExtract a second time.
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void CAttachedFilesBar::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QMetaObject::invokeMethod(this, &CAttachedFilesBar::OnExtract, Qt::QueuedConnection);
}

QWidget* StackOverBar(QWidget* content, CAttachedFilesBar* bar) {
  auto* panes = new QWidget;
  auto* layout = new QVBoxLayout(panes);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Stretch 1 gives the spare height to the content, while the bar keeps the height of its text.
  layout->addWidget(content, 1);
  layout->addWidget(bar);
  return panes;
}

}  // namespace taruvo

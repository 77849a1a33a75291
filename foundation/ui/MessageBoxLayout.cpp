// Message boxes sized to their text (see MessageBoxLayout.h).
#include "foundation/ui/MessageBoxLayout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QStyle>

#include "foundation/ui/SentenceLabel.h"

namespace taruvo {

namespace {

class MessageBoxFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Before the box's own show, which measures the label to size the box.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      if (auto* box = qobject_cast<QMessageBox*>(watched)) LayOutMessageBox(*box);
    }
    return false;
  }
};

// What the box needs beside its text: its margins, and its icon with the
// space after it.
int RoomBesideText(const QMessageBox& box) {
  int room = 0;
  if (const QLayout* layout = box.layout()) {
    const QMargins margins = layout->contentsMargins();
    room += margins.left() + margins.right();
  }
  const int spacing = box.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &box);
  if (const auto* icon = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label"))) {
    if (!icon->pixmap().isNull()) room += icon->sizeHint().width() + 2 * std::max(spacing, 6);
  }
  return room;
}

}  // namespace

void LayOutMessageBox(QMessageBox& box) {
  auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
  if (label == nullptr || box.textFormat() == Qt::RichText ||
      (box.textFormat() == Qt::AutoText && Qt::mightBeRichText(box.text()))) {
    return;
  }
  LayOutProse(*label, box.text(), ProseLineLimit(box.screen()) - RoomBesideText(box));
}

QObject* LayOutEveryMessageBox(QApplication& application) {
  auto* filter = new MessageBoxFilter(&application);
  application.installEventFilter(filter);
  return filter;
}

}  // namespace taruvo

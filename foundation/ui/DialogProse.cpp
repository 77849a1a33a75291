// The prose of every dialog laid out by the program (see DialogProse.h).
#include "foundation/ui/DialogProse.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QVariant>
#include <algorithm>

#include "foundation/ui/SentenceLabel.h"

namespace taruvo {

namespace {

// The line width a label was last laid out for.
constexpr char kLimitProperty[] = "taruvoProseLimit";
// Set on a dialog from its own show until it hides: labels that show or
// change meanwhile are laid out as their parents lay out again.
constexpr char kShownProperty[] = "taruvoProseDialogShown";

bool IsProseDialog(const QWidget* window) {
  return qobject_cast<const QDialog*>(window) != nullptr && qobject_cast<const QMessageBox*>(window) == nullptr;
}

// The width of the label's text inside it.
int TextWidth(const QLabel& label) {
  return label.contentsRect().width() - 2 * label.margin() - std::max(0, label.indent());
}

// The widest line the label may have: the screen's prose limit less what
// the window needs beside the label, at least what the label has now (a
// dialog wide for other reasons gives its text that room), and never so
// narrow that the text becomes a column.
int LineLimit(const QLabel& label) {
  const QWidget* window = label.window();
  const int screenLimit = ProseLineLimit(window->screen());
  const int room = std::max(0, window->width() - label.width());
  const int slack = QFontMetrics(label.font()).averageCharWidth();
  int limit = std::max({screenLimit - room, TextWidth(label) - slack, screenLimit / 3});
  if (label.maximumWidth() < QWIDGETSIZE_MAX) limit = std::min(limit, label.maximumWidth() - slack);
  return limit;
}

// Activates the dialog's layout, so that its children's geometry follows
// their size hints.
void Activate(QWidget& dialog) {
  if (QLayout* layout = dialog.layout()) layout->activate();
}

// The dialog at least as large as its contents need: a label laid out
// wider than the dialog had room for would be cut at its edge. A minimum
// the program set (a width for the title) keeps Qt from raising the
// dialog's own, so it is raised here.
void GrowToContents(QWidget& dialog) {
  Activate(dialog);
  const QSize least = dialog.minimumSizeHint();
  if (!least.isValid()) return;
  const QSize minimum = dialog.minimumSize();
  if (minimum.width() > 0 || minimum.height() > 0) dialog.setMinimumSize(minimum.expandedTo(least));
  if (dialog.width() < least.width() || dialog.height() < least.height()) {
    dialog.resize(dialog.size().expandedTo(least));
  }
}

class DialogProseFilter final : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
      case QEvent::Show:
        // Before the dialog's own show, which places it by its size.
        if (widget->isWindow() && IsProseDialog(widget)) {
          LayOutDialogProse(*widget);
          widget->setProperty(kShownProperty, true);
        }
        break;
      case QEvent::Hide:
        if (widget->isWindow()) widget->setProperty(kShownProperty, QVariant());
        break;
      case QEvent::LayoutRequest:
        // A label's new text, or a page shown, asks its parents to lay out
        // again.
        if (!widget->isWindow() || IsProseDialog(widget)) LayOutChangedLabels(*widget);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  static bool WindowShown(const QWidget& widget) { return widget.window()->property(kShownProperty).toBool(); }

  static void LayOutChangedLabels(QWidget& widget) {
    if (!WindowShown(widget) || !IsProseDialog(widget.window())) return;
    bool changed = false;
    for (QLabel* label : widget.findChildren<QLabel*>()) {
      if (label->isVisible()) changed = LayOutDialogLabel(*label) || changed;
    }
    if (changed) GrowToContents(*widget.window());
  }
};

}  // namespace

bool IsDialogProseLabel(const QLabel& label) {
  if (!label.wordWrap() || !IsProseDialog(label.window())) return false;
  const QString text = ProseSource(label);
  if (text.isEmpty() || label.textFormat() == Qt::RichText || label.textFormat() == Qt::MarkdownText) return false;
  return label.textFormat() == Qt::PlainText || !Qt::mightBeRichText(text);
}

bool LayOutDialogLabel(QLabel& label) {
  if (label.text().isEmpty() && label.property(kLimitProperty).isValid()) {
    // Emptied: the width its former lines needed goes with them.
    label.setProperty(kLimitProperty, QVariant());
    label.setMinimumWidth(0);
    return false;
  }
  if (!IsDialogProseLabel(label)) return false;
  const QString source = ProseSource(label);
  const int limit = LineLimit(label);
  // Laid out already for this width, and its text not changed since.
  if (ShowsLaidOutProse(label) && label.property(kLimitProperty).toInt() == limit) return false;
  const QString before = label.text();
  const int minimum = label.minimumWidth();
  LayOutProse(label, source, limit);
  label.setProperty(kLimitProperty, limit);
  if (label.text() == before && label.minimumWidth() == minimum) return false;
  // Every widget up to the window hears at once that its contents need
  // other room, rather than one layout request after another.
  for (QWidget* up = label.parentWidget(); up != nullptr && !up->isWindow(); up = up->parentWidget()) {
    up->updateGeometry();
  }
  return true;
}

void LayOutDialogProse(QWidget& dialog) {
  // A dialog not shown yet is measured at the size it would show at.
  if (!dialog.isVisible() && !dialog.testAttribute(Qt::WA_Resized)) {
    dialog.adjustSize();
    dialog.setAttribute(Qt::WA_Resized, false);
  }
  Activate(dialog);
  bool any = false;
  for (QLabel* label : dialog.findChildren<QLabel*>()) {
    if (label->isVisibleTo(&dialog) && IsDialogProseLabel(*label)) {
      (void)LayOutDialogLabel(*label);
      any = true;
    }
  }
  if (!any) return;
  Activate(dialog);
  // A dialog the program did not size takes the size its new contents ask
  // for (also smaller, where lines grew longer); one it sized only grows.
  if (!dialog.testAttribute(Qt::WA_Resized)) {
    dialog.adjustSize();
    dialog.setAttribute(Qt::WA_Resized, false);
  }
  GrowToContents(dialog);
}

QObject* LayOutEveryDialogProse(QApplication& application) {
  auto* filter = new DialogProseFilter(&application);
  application.installEventFilter(filter);
  return filter;
}

}  // namespace taruvo

// The opening conventions of the installer's dialogs.
#include "setup/ui/SetupDialogSupport.h"

#include <QAbstractButton>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/DialogProse.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ScreenFit.h"
#include "setup/SetupTexts.h"
#include "setup/ui/SetupControlIds.h"

namespace taruvo {

namespace {

QString Filled(const QString& text) { return ToQString(ReplacePlaceholder(FromQString(text))); }

// Centred on the owner, or on the work area without one; then moved back
// inside the work area, left or up first.
void PlaceSetupDialog(QDialog& dialog) {
  dialog.adjustSize();
  QWidget* owner = dialog.parentWidget();
  QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  QRect frame(QPoint(0, 0), dialog.size());
  frame.moveCenter(owner != nullptr ? owner->frameGeometry().center() : area.center());
  if (frame.right() > area.right()) frame.moveRight(area.right());
  if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
  if (frame.left() < area.left()) frame.moveLeft(area.left());
  if (frame.top() < area.top()) frame.moveTop(area.top());
  dialog.move(frame.topLeft());
}

}  // namespace

void PrepareSetupDialog(QDialog& dialog, std::u16string_view title, std::u16string_view caption) {
  dialog.setWindowTitle(ToQString(caption.empty() ? std::u16string(title) : std::u16string(title) + u" " +
                                                                                 std::u16string(caption)));
  // A dialog of a few short lines would otherwise be narrower than its
  // caption, which the title bar then cuts.
  dialog.setMinimumWidth(std::max(dialog.minimumWidth(), TitleFittingWidth(dialog)));
  for (QLabel* label : dialog.findChildren<QLabel*>()) label->setText(Filled(label->text()));
  for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) button->setText(Filled(button->text()));
  for (QGroupBox* group : dialog.findChildren<QGroupBox*>()) group->setTitle(Filled(group->title()));
  // Its texts broken as they will show, so that it is placed at its size.
  LayOutDialogProse(dialog);
  PlaceSetupDialog(dialog);
}

QLabel* AddSetupLabel(QWidget* parent, std::u16string_view text, int id) {
  auto* label = new QLabel(ToQString(text), parent);
  label->setWordWrap(true);
  if (id != 0) label->setObjectName(IdName(id));
  return label;
}

QAbstractButton* AddSetupButton(QWidget* parent, std::u16string_view text, int id) {
  auto* button = new QPushButton(ToQString(text), parent);
  button->setObjectName(IdName(id));
  return button;
}

QLineEdit* AddSetupField(QWidget* parent, int id, bool readOnly) {
  auto* field = new QLineEdit(parent);
  field->setObjectName(IdName(id));
  field->setReadOnly(readOnly);
  field->setMinimumWidth(360);
  return field;
}

QAbstractButton* AddOkCancelRow(QDialog& dialog, QBoxLayout& layout, std::u16string_view okText) {
  auto* row = new QHBoxLayout;
  row->addStretch();
  auto* ok = static_cast<QPushButton*>(AddSetupButton(&dialog, okText, setup_ids::kOk));
  QAbstractButton* cancel = AddSetupButton(&dialog, u"ｷｬﾝｾﾙ", setup_ids::kCancel);
  ok->setDefault(true);
  row->addWidget(ok);
  row->addWidget(cancel);
  layout.addLayout(row);
  QObject::connect(ok, &QAbstractButton::clicked, &dialog, &QDialog::accept);
  QObject::connect(cancel, &QAbstractButton::clicked, &dialog, &QDialog::reject);
  return ok;
}

}  // namespace taruvo

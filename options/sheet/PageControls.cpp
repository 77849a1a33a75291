// The settings pages' control builders.
#include "options/sheet/PageControls.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace taruvo {

// Creates labelled controls for the settings pages and reads their values back by object name. A
// builder adds its control to the caller's layout; the readers search the page's children, so that
// layout must belong to the page before a value can be found. Values are plain integers, and -1
// stands for no choice in radio groups and combo boxes.
QCheckBox* AddCheck(QBoxLayout& layout, const QString& name, const QString& text, int32_t value) {
  auto* box = new QCheckBox(text);
  box->setObjectName(name);
  box->setChecked(value != 0);
  layout.addWidget(box);
  return box;
}

QButtonGroup* AddRadios(QBoxLayout& layout, const QString& name, const QString& title, const QStringList& texts,
                        int32_t value) {
  auto* frame = new QGroupBox(title);
  auto* inner = new QHBoxLayout(frame);
  // The group is a child of the frame, which lets RadioValue find it from the page and ties its
  // lifetime to the frame.
  auto* group = new QButtonGroup(frame);
  group->setObjectName(name);
  for (int i = 0; i < texts.size(); ++i) {
    auto* button = new QRadioButton(texts[i]);
    button->setObjectName(name + QString::number(i));
    // The explicit id makes checkedId return the position in texts; ids assigned by Qt would be
    // negative.
    group->addButton(button, i);
    inner->addWidget(button);
  }
  // Without exclusivity no button is on for a value that has none.
  group->setExclusive(false);
  // A value without a button yields null here, and nothing is checked.
  if (QAbstractButton* chosen = group->button(value)) chosen->setChecked(true);
  group->setExclusive(true);
  layout.addWidget(frame);
  return group;
}

QLineEdit* AddNumberEdit(QBoxLayout& layout, const QString& name, const QString& label, int32_t value) {
  auto* row = new QHBoxLayout;
  auto* edit = new QLineEdit(QString::number(value));
  edit->setObjectName(name);
  auto* caption = new QLabel(label);
  caption->setBuddy(edit);
  row->addWidget(caption);
  row->addWidget(edit);
  layout.addLayout(row);
  return edit;
}

QComboBox* AddCombo(QBoxLayout& layout, const QString& name, const QString& label, const QStringList& items,
                    int32_t value) {
  auto* row = new QHBoxLayout;
  auto* combo = new QComboBox;
  combo->setObjectName(name);
  combo->addItems(items);
  // An out-of-range value selects nothing instead of a wrong item: with three items, 3 gives -1,
  // which callers can recognise and leave the setting alone.
  combo->setCurrentIndex(value >= 0 && value < items.size() ? value : -1);
  auto* caption = new QLabel(label);
  caption->setBuddy(combo);
  row->addWidget(caption);
  row->addWidget(combo);
  layout.addLayout(row);
  return combo;
}

// A missing box reads as 0, the same as an unchecked one.
int32_t CheckValue(const QWidget& page, const QString& name) {
  const auto* box = page.findChild<QCheckBox*>(name);
  return box != nullptr && box->isChecked() ? 1 : 0;
}

// Returns -1 both for a missing group and for one with no checked button.
int32_t RadioValue(const QWidget& page, const QString& name) {
  const auto* group = page.findChild<QButtonGroup*>(name);
  return group == nullptr ? -1 : group->checkedId();
}

int32_t ComboValue(const QWidget& page, const QString& name) {
  const auto* combo = page.findChild<QComboBox*>(name);
  return combo == nullptr ? -1 : combo->currentIndex();
}

}  // namespace taruvo

// Small builders the settings pages share: named check boxes, radio groups
// whose value is the index of the checked button, number edits and combo
// boxes, each read and written through its objectName.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QWidget;

namespace taruvo {

QCheckBox* AddCheck(QBoxLayout& layout, const QString& name, const QString& text, int32_t value);
// A titled group of radio buttons named name0, name1, ...; value chooses
// one (none for a value without a button).
QButtonGroup* AddRadios(QBoxLayout& layout, const QString& name, const QString& title, const QStringList& texts,
                        int32_t value);
QLineEdit* AddNumberEdit(QBoxLayout& layout, const QString& name, const QString& label, int32_t value);
QComboBox* AddCombo(QBoxLayout& layout, const QString& name, const QString& label, const QStringList& items,
                    int32_t value);

// 1 or 0 by the box; the radio index (-1 when none); the combo index.
int32_t CheckValue(const QWidget& page, const QString& name);
int32_t RadioValue(const QWidget& page, const QString& name);
int32_t ComboValue(const QWidget& page, const QString& name);

}  // namespace taruvo

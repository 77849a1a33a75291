// A label whose text wraps at the width it is given: the wizards' and
// sheets' explanatory lines.
#pragma once

#include <QLabel>
#include <QString>

namespace taruvo {

inline QLabel* WrappedLabel(const QString& text) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  return label;
}

}  // namespace taruvo

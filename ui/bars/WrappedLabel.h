// The wizards' explanatory lines: prose broken where a reader expects and
// as wide as its lines (SentenceLabel.h); a label made empty and filled
// later wraps at the width it is given.
#pragma once

#include <QLabel>
#include <QString>

#include "foundation/ui/SentenceLabel.h"

namespace taruvo {

inline QLabel* WrappedLabel(const QString& text) {
  if (text.isEmpty()) {
    auto* label = new QLabel;
    label->setWordWrap(true);
    return label;
  }
  return NewSentenceLabel(text);
}

}  // namespace taruvo

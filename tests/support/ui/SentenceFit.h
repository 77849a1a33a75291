// Checking in Qt tests that a shown box's wrapping texts break only
// between sentences: each wrapping label is at least as wide as its
// widest sentence.
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include "foundation/ui/SentenceLabel.h"

namespace taruvo::test {

// Shows the box, lets its layout settle and checks every wrapping label;
// returns how many were checked, so that a test can tell it saw its texts.
inline int ExpectSentencesFit(QWidget& box) {
  box.show();
  box.adjustSize();
  int checked = 0;
  for (const QLabel* label : box.findChildren<QLabel*>()) {
    if (!label->wordWrap() || label->text().isEmpty() || !label->isVisible()) continue;
    EXPECT_GE(label->contentsRect().width(), WidestSentence(*label)) << label->text().toStdString();
    ++checked;
  }
  return checked;
}

}  // namespace taruvo::test

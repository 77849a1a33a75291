#include "foundation/ui/ControlFillers.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QListWidget>
#include <QScrollBar>
#include <algorithm>

namespace taruvo {

void FillScrollUnitCombo(QComboBox& combo) {
  combo.clear();
  combo.addItem(QStringLiteral("行"));
  combo.addItem(QStringLiteral("％（ページ行数の）"));
}

int FitListHorizontalExtent(QListWidget& list) {
  const QFontMetrics metrics(list.font());
  int widest = 0;
  for (int row = 0; row < list.count(); ++row) {
    widest = std::max(widest, metrics.horizontalAdvance(list.item(row)->text() + QStringLiteral("   ")));
  }
  // The view scrolls over its items' size hints; giving each item the common
  // width makes that the scrolling extent.
  for (int row = 0; row < list.count(); ++row) {
    const int height = list.sizeHintForRow(row);
    list.item(row)->setSizeHint(QSize(widest, height > 0 ? height : metrics.height()));
  }
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return widest;
}

}  // namespace taruvo

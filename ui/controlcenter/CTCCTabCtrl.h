// The control center's tab strip (control 1268): the three pages as tabs,
// the headers kept at their full width so that they can slide under the
// buttons when the control center is narrow.
#pragma once

#include <QTabBar>
#include <QTabWidget>

namespace taruvo {

class CTCCTabCtrl final : public QTabWidget {
 public:
  explicit CTCCTabCtrl(QWidget* parent) : QTabWidget(parent) {
    setObjectName(QStringLiteral("1268"));
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setDocumentMode(false);
  }
  // The header strip, for the layout and for Shift+Tab.
  QTabBar* Headers() const { return tabBar(); }
};

}  // namespace taruvo

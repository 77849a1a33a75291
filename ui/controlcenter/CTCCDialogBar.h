// The main frame's left bar that holds the control center while it is
// docked: the dialog covers the bar left of its resizer.
#pragma once

#include <QPointer>

#include "ui/bars/CRightEdgeResizeableDialogBar.h"

namespace taruvo {

class CTCCDialogBar final : public CRightEdgeResizeableDialogBar {
 public:
  static constexpr int kBarId = 399;

  explicit CTCCDialogBar(QWidget* frame);

  // Makes the dialog a child of the bar and lays it over the bar's area.
  void TakeDialog(QWidget* dialog);
  // Lays the dialog over the bar's area when it is the bar's child.
  void PlaceDialog();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointer<QWidget> m_dialog;
};

}  // namespace taruvo

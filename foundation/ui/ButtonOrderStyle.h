// The application's style: the platform's own look, with dialog buttons in
// one order on every desktop.
#pragma once

#include <QProxyStyle>

namespace taruvo {

// The dialogs are laid out, and their texts written, for OK before Cancel
// with OK the first button to take the focus. Desktops that put Cancel
// first (GNOME's order) also give it the first focus, and Return would then
// cancel: "時計は合っていますか？" answered by Return would end the
// program. Every desktop therefore gets the Windows order.
class ButtonOrderStyle : public QProxyStyle {
 public:
  // Without `base`, the style Qt would pick for this desktop.
  explicit ButtonOrderStyle(QStyle* base = nullptr);

  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};

}  // namespace taruvo

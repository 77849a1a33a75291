// The application's style with one dialog button order.
#include "foundation/ui/ButtonOrderStyle.h"

#include <QDialogButtonBox>

namespace taruvo {

ButtonOrderStyle::ButtonOrderStyle(QStyle* base) : QProxyStyle(base) {}

int ButtonOrderStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
  if (hint == SH_DialogButtonLayout) return QDialogButtonBox::WinLayout;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}

}  // namespace taruvo

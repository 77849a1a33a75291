// The settings' own small rules.
#include "foundation/settings/AppSettings.h"

namespace taruvo {

// Mode 1 leaves IncludeOrigMes2 as it was, so a 2 recorded there by mode 2 outlasts a later change
// to 1.
void SetQuoteMode(AppSettings& settings, int mode) {
  switch (mode) {
    case 0: settings.IncludeOrigMes = settings.IncludeOrigMes2 = 0; break;
    case 1: settings.IncludeOrigMes = 1; break;
    case 2: settings.IncludeOrigMes = settings.IncludeOrigMes2 = 2; break;
    default: break;
  }
}

}  // namespace taruvo

// The control-center input page.
#include "options/controlcenter/CTCCCInputDialog.h"

#include <QComboBox>
#include <QVBoxLayout>

#include "editor/EditorSettingsPages.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ControlFillers.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

// Edits the control center's wheel scrolling and a double-click option. The constructor splits the
// wheel setting into amount and unit, OnInitDialog shows the members, OnKillActive reads the
// controls back into them, and OnOK joins amount and unit again for the settings. OnOK looks at
// the members alone, so OnKillActive has to come first.
CTCCCInputDialog::CTCCCInputDialog(AppSettings& settings)
    : m_settings(settings), m_closeOnLine(settings.TCCCloseTreeOnVLDblclk) {
  const WheelChoice wheel = SplitWheelSetting(settings.TCCWheelSetting);
  m_amount = wheel.amount, m_unit = wheel.unit;
  setObjectName(QStringLiteral("528"));
  setWindowTitle(QStringLiteral("入力"));
}

void CTCCCInputDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddNumberEdit(*layout, QStringLiteral("1719"), QStringLiteral("ホイール操作時のスクロール量(&W)"), m_amount);
  auto* units = MakeNamed<QComboBox>(QStringLiteral("1720"));
  FillScrollUnitCombo(*units);
  units->setCurrentIndex(m_unit);
  layout->addWidget(units);
  AddCheck(*layout, QStringLiteral("1435"), QStringLiteral("ツリーの縦線をダブルクリックしたときに枝を閉じる(&V)"),
           m_closeOnLine);
  layout->addStretch();
}

bool CTCCCInputDialog::OnKillActive() {
  int32_t amount = 0;
  // Read into a local, so that a refused amount such as 0 leaves all three members as they were.
  if (!ReadRangedNumber(QStringLiteral("1719"), 1, 32768, amount)) return false;
  m_amount = amount;
  // Any value other than 1 becomes 0, which keeps m_unit to the two known units.
  m_unit = ComboValue(*this, QStringLiteral("1720")) == 1 ? 1 : 0;
  m_closeOnLine = CheckValue(*this, QStringLiteral("1435"));
  return true;
}

void CTCCCInputDialog::OnOK() {
  m_settings.TCCWheelSetting = JoinWheelSetting({m_amount, m_unit});
  m_settings.TCCCloseTreeOnVLDblclk = m_closeOnLine;
}

}  // namespace taruvo

// The control-center view page.
#include "options/controlcenter/CTCCCViewDialog.h"

#include <QVBoxLayout>

#include "foundation/settings/AppSettings.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

// Edits four view options through check boxes. The members carry the values both ways: the
// constructor loads them, OnInitDialog shows them, OnKillActive takes them back from the boxes and
// OnOK writes them to the settings. OnOK does not look at the boxes, so changes made after the
// last OnKillActive would be lost.
CTCCCViewDialog::CTCCCViewDialog(AppSettings& settings)
    : m_settings(settings),
      m_autoHScroll(settings.TCCAutoHScroll),
      m_showTip(settings.TCCShowTip),
      m_autoSelect(settings.TCCAutoSelect),
      m_treeBoxLarge(settings.TCCTreeBoxLarge) {
  setObjectName(QStringLiteral("449"));
  setWindowTitle(QStringLiteral("表示"));
}

void CTCCCViewDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddCheck(*layout, QStringLiteral("1435"), QStringLiteral("自動水平スクロール(&U)"), m_autoHScroll);
  AddCheck(*layout, QStringLiteral("1264"), QStringLiteral("はみ出すときTIPを表示(&T)"), m_showTip);
  AddCheck(*layout, QStringLiteral("1434"), QStringLiteral("子ウィンドウの切り替えに連動して項目を自動表示(&C)"),
           m_autoSelect);
  AddCheck(*layout, QStringLiteral("1732"), QStringLiteral("ツリーの「+」「-」を大きめに表示(&L)"), m_treeBoxLarge);
  layout->addStretch();
}

// The names must match those given in OnInitDialog, which has to have run. Check boxes hold
// nothing to reject, so the page can always be left.
bool CTCCCViewDialog::OnKillActive() {
  m_autoHScroll = CheckValue(*this, QStringLiteral("1435"));
  m_showTip = CheckValue(*this, QStringLiteral("1264"));
  m_autoSelect = CheckValue(*this, QStringLiteral("1434"));
  m_treeBoxLarge = CheckValue(*this, QStringLiteral("1732"));
  return true;
}

void CTCCCViewDialog::OnOK() {
  m_settings.TCCAutoHScroll = m_autoHScroll;
  m_settings.TCCShowTip = m_showTip;
  m_settings.TCCAutoSelect = m_autoSelect;
  m_settings.TCCTreeBoxLarge = m_treeBoxLarge;
}

}  // namespace taruvo

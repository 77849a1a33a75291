// The input page.
#include "options/mailwindow/CTBCInputDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "editor/EditorSettingsPages.h"
#include "foundation/ui/ControlFillers.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

// Edits the input settings of the mail window and hands them back on OK. The constructor copies
// them from m_data into int members, OnInitDialog builds the controls from those members,
// OnKillActive reads the controls back into them and OnOK writes them to m_data. Until OnOK runs
// m_data stays as it was, and OnOK sees what the user changed only if OnKillActive has succeeded
// before it. Controls are looked up by object name, so a name changed in OnInitDialog must change
// in OnKillActive and UpdateFocusButtons too.
CTBCInputDialog::CTBCInputDialog(CTBrowserCustomizeData& data)
    : m_data(data),
      m_disableIme(data.DisableIME),
      m_dragAndDrop(data.DragAndDrop),
      m_halfPage(data.TextHalfPageScroll),
      m_disableStopPage(data.DisableStopPage),
      m_focusTitle(data.FocusText == 0 ? 1 : 0),
      m_initFocusText(data.InitFocusText),
      m_focusColorParent(data.FocusColorParent),
      m_forceShowText(data.ForceShowText),
      m_rightClick(data.TextEnableRClick2) {
  // Each wheel setting holds an amount and a unit in one value. They are edited apart here and
  // OnOK joins them again.
  const WheelChoice title = SplitWheelSetting(data.TitleWheelSetting);
  const WheelChoice text = SplitWheelSetting(data.TextWheelSetting);
  m_titleAmount = title.amount, m_titleUnit = title.unit, m_textAmount = text.amount, m_textUnit = text.unit;
  setObjectName(QStringLiteral("1543"));
  setWindowTitle(QStringLiteral("入力"));
}

void CTBCInputDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddCheck(*layout, QStringLiteral("DragAndDrop"), QStringLiteral("ドラッグ＆ドロップを行う(&D)"), m_dragAndDrop);
  AddCombo(*layout, QStringLiteral("TextEnableRClick2"), QStringLiteral("テキスト右クリックでカーソルを移動(&G)"),
           {QStringLiteral("移動しない"), QStringLiteral("選択がないときのみ移動する"), QStringLiteral("常に移動する")},
           m_rightClick);
  auto* wheel = MakeNamed<QGroupBox>(QStringLiteral("WheelAmounts"));
  wheel->setTitle(QStringLiteral("ホイール操作時のスクロール量"));
  auto* wheelLayout = new QVBoxLayout(wheel);
  // One pass builds the edit and the unit box of one wheel setting. The box takes the edit's name
  // plus "Unit", so TitleWheelSetting gives TitleWheelSettingUnit, the name OnKillActive asks for.
  for (const auto& [name, label, amount, unit] :
       {std::tuple{QStringLiteral("TitleWheelSetting"), QStringLiteral("タイトル(&W)"), m_titleAmount, m_titleUnit},
        std::tuple{QStringLiteral("TextWheelSetting"), QStringLiteral("テキスト(&X)"), m_textAmount, m_textUnit}}) {
    AddNumberEdit(*wheelLayout, name, label, amount);
    auto* units = MakeNamed<QComboBox>(name + QStringLiteral("Unit"));
    FillScrollUnitCombo(*units);
    units->setCurrentIndex(unit);
    wheelLayout->addWidget(units);
  }
  layout->addWidget(wheel);
  AddCheck(*layout, QStringLiteral("TextHalfPageScroll"),
           QStringLiteral("PageUp/Downでテキストを半ページずつスクロール(&P)"), m_halfPage);
  AddCheck(*layout, QStringLiteral("DisableIME"), QStringLiteral("メールウィンドウを開いたときIMEをOFFにする(&I)"),
           m_disableIme);
  QCheckBox* focusTitle = AddCheck(*layout, QStringLiteral("FocusText"),
                                   QStringLiteral("フォーカスをタイトルに移動可能にする(&F)"), m_focusTitle);
  AddRadios(*layout, QStringLiteral("InitFocusText"), QStringLiteral("フォーカス初期位置(&Z)"),
            {QStringLiteral("タイトル"), QStringLiteral("テキスト")}, m_initFocusText);
  AddCheck(*layout, QStringLiteral("FocusColorParent"),
           QStringLiteral("タイトル以外にフォーカスがあっても選択タイトルを反転表示する(&H)"), m_focusColorParent);
  AddCheck(*layout, QStringLiteral("ForceShowText"), QStringLiteral("現在位置のアーティクルのテキストを常に表示(&T)"),
           m_forceShowText);
  AddCheck(*layout, QStringLiteral("DisableStopPage"),
           QStringLiteral("OneKeyコマンド実行中は「ページで停止」モードを無効にする(&S)"), m_disableStopPage);
  layout->addStretch();
  connect(focusTitle, &QCheckBox::clicked, this, [this] { UpdateFocusButtons(); });
  // The clicked signal comes from the user's clicks and not from the initial check state, so the
  // first state has to be set by hand. AddRadios must have run by now, because the button group is
  // looked up by name.
  UpdateFocusButtons();
}

void CTBCInputDialog::UpdateFocusButtons() {
  const bool enabled = CheckValue(*this, QStringLiteral("FocusText")) != 0;
  for (QAbstractButton* button : findChild<QButtonGroup*>(QStringLiteral("InitFocusText"))->buttons()) {
    // Disabling a button leaves its check mark alone, so the chosen start position survives while
    // the title cannot take the focus.
    button->setEnabled(enabled);
  }
}

bool CTBCInputDialog::OnKillActive() {
  int32_t title = 0, text = 0;
  // Both numbers go into locals first. With 5 for the title and 0 for the text, the second read
  // fails and m_titleAmount keeps its old value instead of taking the 5.
  if (!ReadRangedNumber(QStringLiteral("TitleWheelSetting"), 1, 32767, title)) return false;
  if (!ReadRangedNumber(QStringLiteral("TextWheelSetting"), 1, 32767, text)) return false;
  m_titleAmount = title, m_textAmount = text;
  m_titleUnit = ComboValue(*this, QStringLiteral("TitleWheelSettingUnit"));
  m_textUnit = ComboValue(*this, QStringLiteral("TextWheelSettingUnit"));
  m_dragAndDrop = CheckValue(*this, QStringLiteral("DragAndDrop"));
  m_rightClick = ComboValue(*this, QStringLiteral("TextEnableRClick2"));
  m_halfPage = CheckValue(*this, QStringLiteral("TextHalfPageScroll"));
  m_disableIme = CheckValue(*this, QStringLiteral("DisableIME"));
  m_focusTitle = CheckValue(*this, QStringLiteral("FocusText"));
  m_initFocusText = RadioValue(*this, QStringLiteral("InitFocusText"));
  m_focusColorParent = CheckValue(*this, QStringLiteral("FocusColorParent"));
  m_forceShowText = CheckValue(*this, QStringLiteral("ForceShowText"));
  m_disableStopPage = CheckValue(*this, QStringLiteral("DisableStopPage"));
  return true;
}

void CTBCInputDialog::OnOK() {
  m_data.DisableIME = m_disableIme;
  m_data.DragAndDrop = m_dragAndDrop;
  m_data.TextHalfPageScroll = m_halfPage;
  m_data.DisableStopPage = m_disableStopPage;
  // The stored value is the reverse of the check box: a ticked box stores 0 and a cleared one
  // stores 1. The constructor turns it round the same way, so a stored 0 shows as ticked.
  m_data.FocusText = m_focusTitle != 0 ? 0 : 1;
  // A negative value means that no button is on, and the stored position is then kept.
  if (m_initFocusText >= 0) m_data.InitFocusText = m_initFocusText;
  m_data.FocusColorParent = m_focusColorParent;
  m_data.ForceShowText = m_forceShowText;
  if (m_rightClick >= 0) m_data.TextEnableRClick2 = m_rightClick;
  // Any unit index other than 1, such as the negative one of an empty choice, is stored as unit 0.
  m_data.TitleWheelSetting = JoinWheelSetting({m_titleAmount, m_titleUnit == 1 ? 1 : 0});
  m_data.TextWheelSetting = JoinWheelSetting({m_textAmount, m_textUnit == 1 ? 1 : 0});
}

}  // namespace taruvo

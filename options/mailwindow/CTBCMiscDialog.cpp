// The misc page.
#include "options/mailwindow/CTBCMiscDialog.h"

#include <QGroupBox>
#include <QVBoxLayout>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

namespace {

// The keep boxes: their names, texts and flag bits.
struct KeepBox {
  const char* name;
  const char16_t* text;
  uint32_t bit;
};
// OnInitDialog and OnKillActive both walk this table, so a box is looked up under the name it was
// created with. FlagsToPreserve 0x204, for instance, ticks KeepCheck (0x4) and KeepHeart (0x200).
constexpr KeepBox kKeepBoxes[] = {
    {"KeepCheck", u"チェック(&C)", 0x4}, {"KeepSpade", u"スペード(&S)", 0x100}, {"KeepHeart", u"ハート(&R)", 0x200},
    {"KeepClub", u"クラブ(&B)", 0x400},  {"KeepDiamond", u"ダイヤ(&D)", 0x800},
};

// ViewModeSwitch as the radio's index: 新規, 未読, しない.
int32_t SwitchIndex(int32_t mode) { return mode == kBrowseNew ? 0 : mode == kBrowseUnread ? 1 : 2; }

}  // namespace

// The settings are copied into members here, and data itself changes only in OnOK. m_switch holds
// the radio's index, not the stored mode. The page keeps a reference to data, so data must outlive
// it.
CTBCMiscDialog::CTBCMiscDialog(CTBrowserCustomizeData& data)
    : m_data(data),
      m_switch(SwitchIndex(data.ViewModeSwitch)),
      m_preserveTime(data.PreserveTime),
      m_autoProceed(data.AutoProceed),
      m_clearUnread(data.ClearUnRead),
      m_convertText(data.ConvertAttachedTextFile),
      m_convertHtml(data.ConvertAttachedHtmlFile),
      m_flags(data.FlagsToPreserve) {
  setObjectName(QStringLiteral("393"));
  setWindowTitle(QStringLiteral("その他"));
}

// Each control gets its starting value from a member and is named with the string that
// OnKillActive later looks it up by, so a name changed here must change there too.
void CTBCMiscDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddRadios(*layout, QStringLiteral("ViewModeSwitch"), QStringLiteral("アクセス開始時のブラウズモード自動切り替え(&M)"),
            {QStringLiteral("新規"), QStringLiteral("未読"), QStringLiteral("しない")}, m_switch);
  auto* keep = new QGroupBox(QStringLiteral("内容を読みとったときチェックマークを残す"));
  auto* keepLayout = new QHBoxLayout(keep);
  for (const KeepBox& box : kKeepBoxes) {
    AddCheck(*keepLayout, QString::fromLatin1(box.name), QString::fromUtf16(box.text), (m_flags & box.bit) != 0);
  }
  layout->addWidget(keep);
  AddCheck(*layout, QStringLiteral("PreserveTime"), QStringLiteral("内容を読み取ったときタイムスタンプを変えない(&T)"),
           m_preserveTime);
  AddRadios(*layout, QStringLiteral("AutoProceed"),
            QStringLiteral("ウィンドウの最後のアーティクルで「次のアーティクル」を行ったときの動作(&E)"),
            {QStringLiteral("次のウィンドウへ進む"), QStringLiteral("コントロールセンターのマークのページを表示")},
            m_autoProceed);
  AddCheck(*layout, QStringLiteral("ClearUnRead"), QStringLiteral("アーティクルを表示したとき未読マークを消す(&U)"),
           m_clearUnread);
  AddCheck(*layout, QStringLiteral("ConvertAttachedTextFile"),
           QStringLiteral("テキストの添付ファイルをダブルクリックしたときコード変換して開く(&X)"), m_convertText);
  AddCheck(*layout, QStringLiteral("ConvertAttachedHtmlFile"),
           QStringLiteral("HTML添付ファイルを開くときJISをシフトJISに変換する(&H)"), m_convertHtml);
  layout->addStretch();
}

// Moves the state of the controls into the members and leaves m_data alone. Nothing is checked, so
// the page can always be left.
bool CTBCMiscDialog::OnKillActive() {
  m_switch = RadioValue(*this, QStringLiteral("ViewModeSwitch"));
  // The loop only sets bits, so without this reset a box the user has unticked would keep its old
  // bit.
  m_flags = 0;
  for (const KeepBox& box : kKeepBoxes) {
    if (CheckValue(*this, QString::fromLatin1(box.name)) != 0) m_flags |= box.bit;
  }
  m_preserveTime = CheckValue(*this, QStringLiteral("PreserveTime"));
  m_autoProceed = RadioValue(*this, QStringLiteral("AutoProceed"));
  m_clearUnread = CheckValue(*this, QStringLiteral("ClearUnRead"));
  m_convertText = CheckValue(*this, QStringLiteral("ConvertAttachedTextFile"));
  m_convertHtml = CheckValue(*this, QStringLiteral("ConvertAttachedHtmlFile"));
  return true;
}

// Writes the members, not the controls, so edits reach the settings only if OnKillActive has run
// before.
void CTBCMiscDialog::OnOK() {
  m_data.FlagsToPreserve = m_flags;
  m_data.PreserveTime = m_preserveTime;
  // The reverse of SwitchIndex: index 0 gives kBrowseNew, 1 gives kBrowseUnread and the rest give
  // 0. A stored mode that was neither of the two showed as index 2 and so is written back as 0.
  m_data.ViewModeSwitch = m_switch == 0 ? kBrowseNew : m_switch == 1 ? kBrowseUnread : 0;
  // A negative index stands for no choice and leaves the stored value as it was.
  if (m_autoProceed >= 0) m_data.AutoProceed = m_autoProceed;
  m_data.ClearUnRead = m_clearUnread;
  m_data.ConvertAttachedTextFile = m_convertText;
  m_data.ConvertAttachedHtmlFile = m_convertHtml;
}

}  // namespace taruvo

// The layout page.
#include "options/mailwindow/CTBCLayoutDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <tuple>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "codec/ui/CMailHeaderSettingDialog.h"
#include "foundation/ui/QtText.h"
#include "options/mailwindow/MailWindowPages.h"
#include "options/sheet/PageControls.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Edits the display settings of the mail window and hands them back on OK. The constructor copies
// the settings into int members, OnInitDialog builds the controls from them, OnKillActive checks
// and reads the controls back, and OnOK writes the members to m_data. UpdateControls keeps
// dependent controls in step in between. The mail header settings take another path:
// ShowHeaderSettings writes them to m_data as soon as its own dialog is accepted, without waiting
// for OnOK. Controls are found by object name, so the names must agree between the methods.
CTBCLayoutDialog::CTBCLayoutDialog(CTBrowserCustomizeData& data)
    : m_data(data),
      m_hScroll(data.HScroll),
      m_autoHScroll(data.AutoHScroll),
      m_iconHorizontal(data.IconHorizontal),
      m_smallIcon(data.SmallIcon),
      m_cx(data.CxFIList),
      m_cy(data.CyFIList),
      m_showTip(data.ShowTip),
      m_condense(data.Condense),
      m_hide(data.HideEncodedText),
      m_clickable(data.ShowClickable),
      m_viewHtml(data.ViewHtml),
      m_zoomInit(data.ZoomInit),
      m_zoomTitle(data.ZoomTitle),
      m_zoomText(data.ZoomText),
      m_splitterPrev(data.SplitterPrev),
      m_whosWho(data.MailDestinationNameWhosWho),
      m_attached2x(data.AttachedFiles2x) {
  setObjectName(QStringLiteral("389"));
  setWindowTitle(QStringLiteral("表示"));
}

void CTBCLayoutDialog::OnInitDialog() {
  // Two columns: in one the page is taller than a 768-pixel screen.
  auto* columns = new QHBoxLayout(this);
  auto* layout = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  columns->addLayout(layout, 1);
  columns->addLayout(right, 1);
  QCheckBox* hScroll = AddCheck(*layout, QStringLiteral("HScroll"), QStringLiteral("水平スクロールバー(&B)"), m_hScroll);
  AddCheck(*layout, QStringLiteral("AutoHScroll"), QStringLiteral("自動水平スクロール(&U)"), m_autoHScroll);
  QButtonGroup* position = AddRadios(*layout, QStringLiteral("IconHorizontal"), QStringLiteral("ファイルアイコンの表示位置(&P)"),
                                     {QStringLiteral("テキストの下"), QStringLiteral("テキストの右")}, m_iconHorizontal);
  AddRadios(*layout, QStringLiteral("SmallIcon"), QStringLiteral("ファイルアイコンの大きさ(&I)"),
            {QStringLiteral("大きいアイコン"), QStringLiteral("小さいアイコン")}, m_smallIcon);
  // The width and the height edit share one place; the position decides
  // which one is there.
  auto* sizeRow = new QHBoxLayout;
  auto* sizeLabel = MakeNamed<QLabel>(QStringLiteral("IconPaneSizeLabel"));
  // Both edits exist all the time, whichever position is chosen, so each size keeps its own text
  // when the user switches back and forth.
  auto* width = MakeNamed<QLineEdit>(QStringLiteral("CxFIList"), QString::number(m_cx));
  auto* height = MakeNamed<QLineEdit>(QStringLiteral("CyFIList"), QString::number(m_cy));
  sizeRow->addWidget(sizeLabel);
  sizeRow->addWidget(width);
  sizeRow->addWidget(height);
  layout->addLayout(sizeRow);
  AddCheck(*layout, QStringLiteral("ShowTip"), QStringLiteral("タイトルがはみ出すときTIPを表示(&T)"), m_showTip);
  AddCheck(*layout, QStringLiteral("Condense"), QStringLiteral("タイトルの行を詰めて表示(&C)"), m_condense);
  AddCheck(*layout, QStringLiteral("HideEncodedText"), QStringLiteral("本文以外のパートを隠す(&H)"), m_hide);
  AddCheck(*layout, QStringLiteral("ShowClickable"), QStringLiteral("クリッカブル文字列を表示(&L)"), m_clickable);
  AddCombo(*layout, QStringLiteral("ViewHtml"), QStringLiteral("HTML本文パート(&M)"),
           {QStringLiteral("表示しない"), QStringLiteral("テキスト抽出表示"), QStringLiteral("ソース表示")}, m_viewHtml);
  auto* header = MakeNamed<QPushButton>(QStringLiteral("MailHeaderSettings"), QStringLiteral("メールヘッダ表示設定(&R)"));
  layout->addWidget(header);
  layout->addStretch();
  auto* zoom = MakeNamed<QGroupBox>(QStringLiteral("TitleHeight"));
  zoom->setTitle(QStringLiteral("ウィンドウ上段(タイトル)の高さ"));
  auto* zoomLayout = new QVBoxLayout(zoom);
  for (const auto& [name, label, value] :
       {std::tuple{QStringLiteral("ZoomInit"), QStringLiteral("初期値(&Z)"), m_zoomInit},
        std::tuple{QStringLiteral("ZoomTitle"), QStringLiteral("タイトルズーム時(&X)"), m_zoomTitle},
        std::tuple{QStringLiteral("ZoomText"), QStringLiteral("テキストズーム時(&Y)"), m_zoomText}}) {
    AddNumberEdit(*zoomLayout, name, label, value);
    // The unit stands after the edit, in the edit's row.
    auto* row = static_cast<QBoxLayout*>(zoomLayout->itemAt(zoomLayout->count() - 1)->layout());
    row->addWidget(new QLabel(QStringLiteral("%")));
  }
  right->addWidget(zoom);
  AddRadios(*right, QStringLiteral("SplitterPrev"), QStringLiteral("ウィンドウを開いたときの仕切り位置(&S)"),
            {QStringLiteral("初期値を使う"), QStringLiteral("前回の位置を使う")}, m_splitterPrev);
  AddRadios(*right, QStringLiteral("MailDestinationNameWhosWho"),
            QStringLiteral("メールウィンドウのタイトル行に表示する相手の名前(&N)"),
            {QStringLiteral("メールに書いてある名前を優先"), QStringLiteral("Rid'o Zedに登録してある名前を優先")}, m_whosWho);
  QCheckBox* older = AddCheck(*right, QStringLiteral("AttachedFiles2x"),
                              QStringLiteral("メールウィンドウの添付ファイル表示をLurabet 2.xと同様にする(&2)"), m_attached2x);
  right->addStretch();

  // These signals come from the user's clicks. UpdateControls can therefore clear the auto-scroll
  // box itself without being called again.
  connect(hScroll, &QCheckBox::clicked, this, [this] { UpdateControls(); });
  connect(position, &QButtonGroup::idClicked, this, [this] { UpdateControls(); });
  // The message comes on each click, whether the box is being ticked or cleared. The setting
  // itself is stored by OnOK like the others.
  connect(older, &QCheckBox::clicked, this,
          [] { CurrentPrompt().Message(kRestartMessage, UserPrompt::Kind::Information); });
  connect(header, &QPushButton::clicked, this, [this] { ShowHeaderSettings(); });
  // Gives the controls their first state. Before this call the size label has no text and neither
  // size edit has been hidden.
  UpdateControls();
}

void CTBCLayoutDialog::UpdateControls() {
  auto* hScroll = Find<QCheckBox>(QStringLiteral("HScroll"));
  auto* autoScroll = Find<QCheckBox>(QStringLiteral("AutoHScroll"));
  // Automatic scrolling needs the scroll bar, so it is cleared along with it. Ticking the scroll
  // bar again enables the box but does not bring back the earlier tick.
  if (!hScroll->isChecked()) autoScroll->setChecked(false);
  autoScroll->setEnabled(hScroll->isChecked());
  // Position 0 puts the icons below the text, where the height of their pane is what can be set.
  // Any other value, also that of a group with no button on, shows the width.
  const bool below = RadioValue(*this, QStringLiteral("IconHorizontal")) == 0;
  auto* width = Find<QLineEdit>(QStringLiteral("CxFIList"));
  auto* height = Find<QLineEdit>(QStringLiteral("CyFIList"));
  // The label's access key leads to the edit that is shown (a label
  // without one shows its "&" as it is).
  auto* label = Find<QLabel>(QStringLiteral("IconPaneSizeLabel"));
  const QString text = ToQString(below ? kHeightLabel : kWidthLabel);
  // The label constants break their lines with a carriage return and a line feed, and the label is
  // given the line feed alone.
  label->setText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The buddy must change together with the visible edit, because both label texts use the same
  // access key and a hidden edit cannot take the focus.
  label->setBuddy(below ? height : width);
  height->setVisible(below);
  height->setEnabled(below);
  width->setVisible(!below);
  width->setEnabled(!below);
}

// Lets the user edit the header mode and field names in a separate dialog. The dialog works on the
// local header, so cancelling it leaves m_data as it was.
void CTBCLayoutDialog::ShowHeaderSettings() {
  HeaderViewSettings header;
  header.mode = static_cast<HeaderDisplayMode>(m_data.ShowMailHeader);
  header.fieldNames = m_data.MailHeaderField;
  CMailHeaderSettingDialog dialog(header, this);
  if (dialog.exec() != QDialog::Accepted) return;
  // Accepting writes straight to m_data and not to members of the page, so OnKillActive and OnOK
  // have no part in these two settings. Opening the dialog again starts from the values accepted
  // last.
  m_data.ShowMailHeader = header.mode;
  m_data.MailHeaderField = header.fieldNames;
}

bool CTBCLayoutDialog::OnKillActive() {
  // cx and cy start from the present sizes and not from 0, so a read that succeeds without setting
  // its output keeps the old size.
  int32_t cx = m_cx, cy = m_cy, zoomInit = 0, zoomTitle = 0, zoomText = 0;
  // The numbers are read into locals, and the first one refused ends the method. With a width of
  // 500 and a text zoom of 120, the last read fails and m_cx does not take the 500.
  if (!ReadRangedNumber(QStringLiteral("CxFIList"), 0, 1000, cx)) return false;
  if (!ReadRangedNumber(QStringLiteral("CyFIList"), 0, 1000, cy)) return false;
  if (!ReadRangedNumber(QStringLiteral("ZoomInit"), 0, 100, zoomInit)) return false;
  if (!ReadRangedNumber(QStringLiteral("ZoomTitle"), 0, 100, zoomTitle)) return false;
  if (!ReadRangedNumber(QStringLiteral("ZoomText"), 0, 100, zoomText)) return false;
  // All five numbers have passed by now, so the members change together. The reads below cannot
  // refuse, which means a false result leaves the page's members as they were.
  m_cx = cx, m_cy = cy, m_zoomInit = zoomInit, m_zoomTitle = zoomTitle, m_zoomText = zoomText;
  m_hScroll = CheckValue(*this, QStringLiteral("HScroll"));
  m_autoHScroll = CheckValue(*this, QStringLiteral("AutoHScroll"));
  // The radio and combo values can be negative when nothing is chosen. They are kept that way
  // here, and OnOK decides what to do with them.
  m_iconHorizontal = RadioValue(*this, QStringLiteral("IconHorizontal"));
  m_smallIcon = RadioValue(*this, QStringLiteral("SmallIcon"));
  m_showTip = CheckValue(*this, QStringLiteral("ShowTip"));
  m_condense = CheckValue(*this, QStringLiteral("Condense"));
  m_hide = CheckValue(*this, QStringLiteral("HideEncodedText"));
  m_clickable = CheckValue(*this, QStringLiteral("ShowClickable"));
  m_viewHtml = ComboValue(*this, QStringLiteral("ViewHtml"));
  m_splitterPrev = RadioValue(*this, QStringLiteral("SplitterPrev"));
  m_whosWho = RadioValue(*this, QStringLiteral("MailDestinationNameWhosWho"));
  m_attached2x = CheckValue(*this, QStringLiteral("AttachedFiles2x"));
  return true;
}

// Copies the members and does not look at the controls. Without an OnKillActive before it, the
// values the constructor took would be written back.
void CTBCLayoutDialog::OnOK() {
  m_data.HScroll = m_hScroll, m_data.AutoHScroll = m_autoHScroll;
  // A radio group with no button on keeps the stored value.
  if (m_iconHorizontal >= 0) m_data.IconHorizontal = m_iconHorizontal;
  if (m_smallIcon >= 0) m_data.SmallIcon = m_smallIcon;
  // Both sizes are stored, not just the one for the chosen position, so changing the position
  // later finds the other size again.
  m_data.CxFIList = m_cx, m_data.CyFIList = m_cy;
  m_data.ShowTip = m_showTip, m_data.Condense = m_condense, m_data.HideEncodedText = m_hide;
  m_data.ShowClickable = m_clickable;
  // As with the radio groups, a negative value means no choice, and the stored HTML mode then
  // stays.
  if (m_viewHtml >= 0) m_data.ViewHtml = m_viewHtml;
  m_data.ZoomInit = m_zoomInit, m_data.ZoomTitle = m_zoomTitle, m_data.ZoomText = m_zoomText;
  if (m_splitterPrev >= 0) m_data.SplitterPrev = m_splitterPrev;
  if (m_whosWho >= 0) m_data.MailDestinationNameWhosWho = m_whosWho;
  m_data.AttachedFiles2x = m_attached2x;
}

}  // namespace taruvo

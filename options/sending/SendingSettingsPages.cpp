// The sending sheet's general, reply and misc pages.
#include "options/sending/SendingSettingsPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "appcore/settings/HeaderFieldList.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/text/NumberText.h"
#include "foundation/ui/FontFaces.h"
#include "foundation/ui/QtText.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

namespace {

// Implements the general, reply and misc sending pages, which fill their controls from one shared
// settings object and write to it in OnOK. They differ in where an edit waits until then. The
// general page checks its number when it is left and keeps the values in members, so its OnOK
// relies on a successful OnKillActive. The reply page leaves the edits in its controls and
// translates button indexes to stored values, while the misc page works on its own copy of the
// font.
void ShowAndEnable(QWidget* widget, bool on) {
  if (widget == nullptr) return;
  widget->setVisible(on);
  widget->setEnabled(on);
}

}  // namespace

// The order is part of the stored format, since the index is saved as the setting: 0 quotes none,
// 1 all and 2 the listed fields. The reply and forward pages both test for 2 to show the field
// editor.
QStringList HeaderQuoteItems() {
  return {QStringLiteral("引用しない"), QStringLiteral("すべて引用する"), QStringLiteral("指定したフィールドのみ引用する")};
}

// ---- 一般

COptionSendGenericDialog::COptionSendGenericDialog(AppSettings& settings) : m_settings(settings) {
  setObjectName(QStringLiteral("sendGeneric"));
  setWindowTitle(QStringLiteral("一般"));
}

void COptionSendGenericDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddCheck(*layout, QStringLiteral("ShowToName"), QStringLiteral("To:、Cc:の行に相手の名前を入れて送る(&N)"),
           m_settings.ShowToName);
  auto* row = new QHBoxLayout;
  AddCheck(*row, QStringLiteral("DeleteToDoItem"), QStringLiteral("送信完了後(&D)"), m_settings.DeleteToDoItem);
  auto* days = MakeNamed<QLineEdit>(QStringLiteral("ToDoItemDuration"), QString::number(m_settings.ToDoItemDuration));
  row->addWidget(days);
  row->addWidget(new QLabel(QStringLiteral("日で予約を削除する")));
  row->addStretch();
  layout->addLayout(row);
  layout->addStretch();
  // The clicked signal reports only user action, so the first state needs the direct call that
  // follows.
  connect(Find<QCheckBox>(QStringLiteral("DeleteToDoItem")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  UpdateControls();
}

// The number of days can be edited only while removal is switched on. Moving the focus afterwards
// matters when the field being disabled held it.
void COptionSendGenericDialog::UpdateControls() {
  Find<QLineEdit>(QStringLiteral("ToDoItemDuration"))
      ->setEnabled(CheckValue(*this, QStringLiteral("DeleteToDoItem")) != 0);
  MoveFocusFromDisabled();
}

// Runs when another tab is chosen and when OK is pressed; returning false keeps the page in front.
// The members are assigned only after the number has been read, so a refused entry leaves the
// earlier values intact.
bool COptionSendGenericDialog::OnKillActive() {
  // Text that is no number is refused rather than read as 0 days, which
  // would remove every sent reservation at the next purge.
  int32_t days = 0;
  if (!ReadInteger(QStringLiteral("ToDoItemDuration"), days)) return false;
  m_showToName = CheckValue(*this, QStringLiteral("ShowToName"));
  m_deleteToDoItem = CheckValue(*this, QStringLiteral("DeleteToDoItem"));
  m_duration = days;
  return true;
}

// Copies what OnKillActive last accepted, without reading the controls again. Called without it,
// this would store the members' initial zeros.
void COptionSendGenericDialog::OnOK() {
  m_settings.ShowToName = m_showToName;
  m_settings.DeleteToDoItem = m_deleteToDoItem;
  m_settings.ToDoItemDuration = m_duration;
}

// ---- 返信

COptionSendResDialog::COptionSendResDialog(AppSettings& settings) : m_settings(settings) {
  setObjectName(QStringLiteral("sendReply"));
  setWindowTitle(QStringLiteral("返信"));
}

// Builds the controls first and connects them afterwards, because the lookups by name need widgets
// that already belong to the page.
void COptionSendResDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  // The no-selection group has no button for 1: such a value shows none.
  const int32_t nosel = m_settings.IncludeDefaultNosel;
  // Stored values 0, 2 and 3 map to buttons 0, 1 and 2. A stored 3, for example, checks the third
  // button; OnOK applies the reverse mapping, so both must change together.
  AddRadios(*layout, QStringLiteral("IncludeDefaultNosel"), QStringLiteral("選択がないときの既定値(&X)"),
            {QStringLiteral("しない"), QStringLiteral("全文"), QStringLiteral("前回の選択")},
            nosel == 0 ? 0 : nosel == 2 ? 1 : nosel == 3 ? 2 : -1);
  // Here the button index equals the stored value, 0 to 3, so no mapping is needed.
  AddRadios(*layout, QStringLiteral("IncludeDefaultSel"), QStringLiteral("選択があるときの既定値(&Y)"),
            {QStringLiteral("しない"), QStringLiteral("選択範囲"), QStringLiteral("全文"), QStringLiteral("前回の選択")},
            m_settings.IncludeDefaultSel);
  AddCheck(*layout, QStringLiteral("WrapIncludeLines"), QStringLiteral("行が80桁以上にならないように改行を入れる(&L)"),
           m_settings.WrapIncludeLines);
  AddCheck(*layout, QStringLiteral("IncludeNoWrapClickableString"),
           QStringLiteral("クリッカブル文字列の途中で改行しない(&C)"), m_settings.IncludeNoWrapClickableString);
  AddCombo(*layout, QStringLiteral("IncludeMailHeader"), QStringLiteral("全文引用時のメールヘッダの引用(&H)"),
           HeaderQuoteItems(), m_settings.IncludeMailHeader);
  layout->addWidget(
      MakeNamed<QLabel>(QStringLiteral("fieldNote"), QStringLiteral("1行にひとつずつ指定してください。コロンは不要です。")));
  layout->addWidget(MakeNamed<QPlainTextEdit>(QStringLiteral("IncludeMailHeaderField"),
                                              ToQString(HeaderFieldText(m_settings.IncludeMailHeaderField))));
  connect(Find<QComboBox>(QStringLiteral("IncludeMailHeader")), &QComboBox::currentIndexChanged, this,
          [this] { UpdateControls(); });
  connect(Find<QCheckBox>(QStringLiteral("WrapIncludeLines")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  UpdateControls();
}

// The field editor and its note appear only for choice 2, and the clickable-text option only while
// wrapping is on. Hidden controls keep their contents, so OnOK still stores them.
void COptionSendResDialog::UpdateControls() {
  const bool fields = ComboValue(*this, QStringLiteral("IncludeMailHeader")) == 2;
  ShowAndEnable(Find<QWidget>(QStringLiteral("fieldNote")), fields);
  ShowAndEnable(Find<QWidget>(QStringLiteral("IncludeMailHeaderField")), fields);
  ShowAndEnable(Find<QWidget>(QStringLiteral("IncludeNoWrapClickableString")),
                CheckValue(*this, QStringLiteral("WrapIncludeLines")) != 0);
}

void COptionSendResDialog::OnOK() {
  const int32_t sel = RadioValue(*this, QStringLiteral("IncludeDefaultSel"));
  // With no button checked RadioValue returns -1, which is stored as 3, the same as the last
  // button.
  m_settings.IncludeDefaultSel = sel >= 0 && sel <= 2 ? sel : 3;
  const int32_t nosel = RadioValue(*this, QStringLiteral("IncludeDefaultNosel"));
  // Button 1 becomes 2, and button 2 becomes 3. No checked button also gives 3, so a stored 1,
  // which shows no choice, turns into 3 on OK unless the user picks another button.
  m_settings.IncludeDefaultNosel = nosel == 0 ? 0 : nosel == 1 ? 2 : 3;
  m_settings.WrapIncludeLines = CheckValue(*this, QStringLiteral("WrapIncludeLines"));
  m_settings.IncludeNoWrapClickableString = CheckValue(*this, QStringLiteral("IncludeNoWrapClickableString"));
  const int32_t header = ComboValue(*this, QStringLiteral("IncludeMailHeader"));
  // Without a selection the index is -1, and the stored value is left as it was.
  if (header >= 0) m_settings.IncludeMailHeader = header;
  m_settings.IncludeMailHeaderField =
      ReadHeaderFieldList(FromQString(Find<QPlainTextEdit>(QStringLiteral("IncludeMailHeaderField"))->toPlainText()));
}

// ---- その他

COptionSendMiscDialog::COptionSendMiscDialog(AppSettings& settings)
    : m_settings(settings), m_font(settings.SendMailFont) {
  setObjectName(QStringLiteral("sendMisc"));
  setWindowTitle(QStringLiteral("その他"));
}

// Size is held in tenths of a point and the integer division drops the fraction: 105 shows as
// 10pt, though the font keeps its 10.5 points.
QString COptionSendMiscDialog::FontText(const CFontSpecifier& font) {
  return ToQString(font.Face()) + QStringLiteral(" %1pt").arg(font.Size() / 10);
}

void COptionSendMiscDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("桁数の算出に使うフォント")));
  auto* row = new QHBoxLayout;
  // The box only displays the choice and is read-only; m_font holds the actual value, so
  // ChangeFont has to refresh the text itself.
  m_fontBox = MakeNamed<QLineEdit>(QStringLiteral("SendMailFont"), FontText(m_font));
  m_fontBox->setReadOnly(true);
  row->addWidget(m_fontBox, 1);
  auto* change = MakeNamed<QPushButton>(QStringLiteral("changeFont"), QStringLiteral("変更(&C)..."));
  row->addWidget(change);
  layout->addLayout(row);
  layout->addWidget(new QLabel(QStringLiteral("この設定の変更はタルボを再起動したあとで有効になります。")));
  layout->addStretch();
  connect(change, &QPushButton::clicked, this, [this] { ChangeFont(); });
}

// Changes only the page's own copy and its display. The settings get the font in OnOK, so
// cancelling the sheet discards it, and cancelling this dialog leaves the previous choice.
void COptionSendMiscDialog::ChangeFont() {
  // Column counts follow East Asian width, never this font's metrics: the
  // face only decides how the counted text looks.
  QFontDialog dialog(ToQFont(m_font), this);
  dialog.setObjectName(QStringLiteral("sendMailFontDialog"));
  dialog.setOption(QFontDialog::MonospacedFonts);
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return;
  const QFont chosen = dialog.selectedFont();
  // Qt reports a size of -1 for a font set in pixels; 10 points are used then, which gives a
  // stored size of 100.
  const double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF() : 10.0;
  // Adding 0.5 before the cast rounds to the nearest tenth: 10.5 points become 105.5 and are cut
  // to 105. Weights from bold upwards are reduced to a single bold flag.
  m_font = CFontSpecifier(FromQString(chosen.family()), static_cast<int32_t>(points * 10 + 0.5), chosen.weight() >= QFont::Bold,
                          chosen.italic());
  m_fontBox->setText(FontText(m_font));
}

void COptionSendMiscDialog::OnOK() { m_settings.SendMailFont = m_font; }

}  // namespace taruvo

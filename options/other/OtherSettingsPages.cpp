// The small pages of the general option sheet.
#include "options/other/OtherSettingsPages.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "options/other/COptionRecoverPointDialog.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

// ---- 子ウィンドウ

CChildWindowOptionDialog::CChildWindowOptionDialog() {
  setObjectName(QStringLiteral("childWindowOptions"));
  // The title must be set in the constructor: OtherSettingsSheet passes windowTitle() to AddPage
  // while it is itself being constructed. The same holds for the other pages.
  setWindowTitle(QStringLiteral("子ウィンドウ"));
}

// The controls take their contents from the public members, so values assigned after this call do
// not appear on the page.
void CChildWindowOptionDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddNumberEdit(*layout, QStringLiteral("MaxWindows"), QStringLiteral("同時に開けるウィンドウ数(&W)"), maxWindows);
  AddCheck(*layout, QStringLiteral("RestoreWS"), QStringLiteral("起動時前回のウィンドウを開く(&O)"), restoreWS);
  layout->addStretch();
}

bool CChildWindowOptionDialog::OnKillActive() {
  // A number outside 1 to 30 makes the method return false before restoreWS is touched. Both
  // bounds are allowed.
  if (!ReadRangedNumber(QStringLiteral("MaxWindows"), 1, 30, maxWindows)) return false;
  restoreWS = CheckValue(*this, QStringLiteral("RestoreWS"));
  return true;
}

// ---- ファイル

CFileOptionDialog::CFileOptionDialog() {
  setObjectName(QStringLiteral("fileOptions"));
  setWindowTitle(QStringLiteral("ファイル"));
}

// Serves both the first display and the refresh after the dialog, so the two texts cannot drift
// apart. With recoverPoint 0 the generations are ignored; with 1 and 5 the text names five
// generations.
QString CFileOptionDialog::Summary(int32_t recoverPoint, int32_t generations) {
  if (recoverPoint == 0) return QStringLiteral("修復ポイントを作成・保存しない");
  return QStringLiteral("修復ポイントを1日1回作り、%1世代分保存する").arg(generations);
}

void CFileOptionDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  AddCheck(*layout, QStringLiteral("DeleteStxFile"),
           QStringLiteral("用済みの.STX(送信予約テキスト)ファイルを自動削除する(&D)"), deleteStxFile);
  auto* row = new QHBoxLayout;
  auto* summary = MakeNamed<QLineEdit>(QStringLiteral("recoverPointSummary"), Summary(recoverPoint, recoverPointGenerations));
  // The text is derived from two members, so it is not open to typing; the button beside it is the
  // way to change them.
  summary->setReadOnly(true);
  row->addWidget(summary, 1);
  auto* change = MakeNamed<QPushButton>(QStringLiteral("changeRecoverPoint"), QStringLiteral("変更(&R)"));
  row->addWidget(change);
  layout->addLayout(row);
  layout->addStretch();
  connect(change, &QPushButton::clicked, this, [this] { ChangeRecoverPoint(); });
}

// Runs the recovery-point dialog on the current members. A cancel returns before anything is
// assigned; otherwise both values are taken together and the summary is rebuilt from them.
void CFileOptionDialog::ChangeRecoverPoint() {
  COptionRecoverPointDialog dialog(recoverPoint, recoverPointGenerations, this);
  if (dialog.exec() != QDialog::Accepted) return;
  recoverPoint = dialog.Enabled();
  recoverPointGenerations = dialog.Generations();
  Find<QLineEdit>(QStringLiteral("recoverPointSummary"))->setText(Summary(recoverPoint, recoverPointGenerations));
}

// Only the check box is read here. The recovery-point values are already in their members, put
// there by ChangeRecoverPoint.
bool CFileOptionDialog::OnKillActive() {
  deleteStxFile = CheckValue(*this, QStringLiteral("DeleteStxFile"));
  return true;
}

// ---- ハイパーリンク

COptionHyperlinkDialog::COptionHyperlinkDialog() {
  setObjectName(QStringLiteral("hyperlinkOptions"));
  setWindowTitle(QStringLiteral("ハイパーリンク"));
}

void COptionHyperlinkDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("メールウィンドウと内蔵エディタ共通の設定です。")));
  AddCheck(*layout, QStringLiteral("ClickableUrl"), QStringLiteral("URLをクリッカブル表示する(&U)"), clickableUrl);
  AddCheck(*layout, QStringLiteral("ClickableAddress"), QStringLiteral("メールアドレスをクリッカブル表示する(&M)"),
           clickableAddress);
  // The position in this list is the stored value: 0 for sending mail, 1 for the second entry.
  // Reordering the list would change the meaning of saved settings.
  AddRadios(*layout, QStringLiteral("ClickedEMailAddress"), QStringLiteral("左クリック時の動作(&L)"),
            {QStringLiteral("メール送信"), QStringLiteral("Rid'o Zed")}, clickedEMailAddress);
  AddCheck(*layout, QStringLiteral("URLDecodeAlwaysUI"),
           QStringLiteral("mailto:タグが英字以外を含むとき「文字コードの選択」ダイアログボックスを必ず表示する(&C)"),
           urlDecodeAlwaysUI);
  layout->addStretch();
  // The address box alone decides whether the radio buttons are usable, so it is the one box that
  // needs a handler.
  connect(Find<QCheckBox>(QStringLiteral("ClickableAddress")), &QCheckBox::clicked, this, [this] { UpdateControls(); });
  UpdateControls();
}

void COptionHyperlinkDialog::UpdateControls() {
  const bool on = CheckValue(*this, QStringLiteral("ClickableAddress")) != 0;
  // Finds the buttons as "ClickedEMailAddress0" and "ClickedEMailAddress1". The bound has to match
  // the number of choices passed to AddRadios.
  for (int i = 0; i < 2; ++i) Find<QRadioButton>(QStringLiteral("ClickedEMailAddress%1").arg(i))->setEnabled(on);
  MoveFocusFromDisabled();
}

bool COptionHyperlinkDialog::OnKillActive() {
  clickableUrl = CheckValue(*this, QStringLiteral("ClickableUrl"));
  clickableAddress = CheckValue(*this, QStringLiteral("ClickableAddress"));
  const int32_t radio = RadioValue(*this, QStringLiteral("ClickedEMailAddress"));
  // A negative result is not a choice, so the earlier action is kept instead of being overwritten.
  if (radio >= 0) clickedEMailAddress = radio;
  urlDecodeAlwaysUI = CheckValue(*this, QStringLiteral("URLDecodeAlwaysUI"));
  return true;
}

// ---- 確認メッセージ

namespace {

// Ties a check box to the member it edits through a pointer to member, so that loading and reading
// back can share one table. A new confirmation needs a member, a row in kConfirmBoxes and its two
// copies in OtherSettingsSheet.
struct ConfirmBox {
  const char* name;
  const char16_t* text;
  int32_t CConfirmOptionDialog::*value;
};
// The rows appear on the page in this order. The order carries no other meaning, since each value
// is reached through its own member pointer.
constexpr ConfirmBox kConfirmBoxes[] = {
    {"ConfirmBeforeDelete", u"アーティクル削除時の確認(&D)", &CConfirmOptionDialog::confirmBeforeDelete},
    {"NoArticleMessage", u"次・前のアーティクルがないときの確認(&Z)", &CConfirmOptionDialog::noArticleMessage},
    {"FileOpenWarning", u"メールで送られてきたファイルを開くときに警告(&F)", &CConfirmOptionDialog::fileOpenWarning},
    {"ReservationMessage", u"予約完了時の確認(&R)", &CConfirmOptionDialog::reservationMessage},
    {"EditorOpenWarning", u"内蔵エディタを開いたままアクセスを開始しようとしたときに警告(&E)",
     &CConfirmOptionDialog::editorOpenWarning},
    {"ShowShellExecuteError", u"URLや添付ファイルを開こうとしてOSからエラーが返ったときメッセージを表示(&U)",
     &CConfirmOptionDialog::showShellExecuteError},
};

}  // namespace

CConfirmOptionDialog::CConfirmOptionDialog() {
  setObjectName(QStringLiteral("confirmOptions"));
  setWindowTitle(QStringLiteral("確認メッセージ"));
}

void CConfirmOptionDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  for (const ConfirmBox& box : kConfirmBoxes) {
    // this->*box.value picks this page's member for the row; for the first row it is
    // confirmBeforeDelete.
    AddCheck(*layout, QString::fromLatin1(box.name), QString::fromUtf16(box.text), this->*box.value);
  }
  layout->addStretch();
}

// Walks the same table as OnInitDialog, so every box shown is also read back. No input can be
// wrong here, and the page can always be left.
bool CConfirmOptionDialog::OnKillActive() {
  for (const ConfirmBox& box : kConfirmBoxes) this->*box.value = CheckValue(*this, QString::fromLatin1(box.name));
  return true;
}

}  // namespace taruvo

// The display page.
#include "editor/ui/CTECViewDialog.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace taruvo {
namespace {

// Drives the page from one table, whose rows tie a control id to its label and, by a pointer to
// member, to the field it edits. The constructor makes the boxes in table order, and
// DoDataExchange walks the same rows in either direction, so the two cannot disagree about which
// box belongs to which field.
struct ViewPageCheck {
  int id;
  const char16_t* label;
  int32_t CTECViewDialog::*field;
};
constexpr ViewPageCheck kViewPageChecks[] = {
    {1569, u"クリッカブル文字列を表示(&C)", &CTECViewDialog::showLinks},
    {1437, u"ステータスバーを表示(&R)", &CTECViewDialog::showStatusBar},
    {1570, u"改行を表示(&N)", &CTECViewDialog::showLineEnds},
    {1265, u"JIS90で未定義の文字と半角カナを機種依存文字として表示(&9)", &CTECViewDialog::markJis90},
    {1727, u"ウィンドウを前回の位置に開く(&F)", &CTECViewDialog::openAtLastPosition},
};

}  // namespace

CTECViewDialog::CTECViewDialog(QWidget* parent) : EditorSettingsPage(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("表示"));
  auto* layout = new QVBoxLayout(this);
  for (const ViewPageCheck& check : kViewPageChecks) {
    auto* box = MakePageControl<QCheckBox>(this, check.id);
    box->setText(QString::fromStdU16String(check.label));
    layout->addWidget(box);
  }
  layout->addStretch(1);
}

void CTECViewDialog::DoDataExchange(bool save) {
  for (const ViewPageCheck& check : kViewPageChecks) {
    QCheckBox* box = Check(check.id);
    if (save) {
      // Saving normalizes the flag: a field holding 4 shows as checked and comes back as 1.
      this->*check.field = box->isChecked() ? 1 : 0;
    } else {
      box->setChecked(this->*check.field != 0);
    }
  }
}

}  // namespace taruvo

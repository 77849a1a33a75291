// The fold page.
#include "options/mailwindow/CTBCFoldDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/ui/FontFaces.h"
#include "foundation/ui/QtText.h"
#include "options/mailwindow/MailWindowPages.h"
#include "options/sheet/PageControls.h"

namespace taruvo {

// Edits three column numbers and two sets of characters, holding the numbers back until they are
// confirmed. The constructor copies the numbers from the data, OnInitDialog shows them,
// OnKillActive reads and checks the edits and stores them in the members, and OnOK writes the
// numbers to the data. OnOK does not read the controls, so it passes on what the last successful
// OnKillActive stored. The character sets stop at the public members and are not written to the
// data here.
CTBCFoldDialog::CTBCFoldDialog(CTBrowserCustomizeData& data)
    : m_data(data), m_min(data.TextMinCols), m_max(data.TextMaxCols), m_margin(data.TextMarginCols) {
  setObjectName(QStringLiteral("185"));
  setWindowTitle(QStringLiteral("折り返し"));
}

void CTBCFoldDialog::OnInitDialog() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("1行のカラム数")));
  AddNumberEdit(*layout, QStringLiteral("TextMinCols"), QStringLiteral("最小(&N)"), m_min);
  AddNumberEdit(*layout, QStringLiteral("TextMaxCols"), QStringLiteral("最大(&X)"), m_max);
  AddNumberEdit(*layout, QStringLiteral("TextMarginCols"), QStringLiteral("ぶら下げ用マージンカラム数(&M)"), m_margin);
  // The size is in tenths of a point, so this is 10pt.
  const QFont font = ToQFont(CFontSpecifier(u"ＭＳ ゴシック", 100, false, false));
  // Pointers to the members are listed, so the texts are read now, after the sheet has filled
  // them.
  for (const auto& [name, label, text] :
       {std::tuple{QStringLiteral("MesEditBadForBegin"), QStringLiteral("禁則・行頭不可の文字(&H)"), &badForBegin},
        std::tuple{QStringLiteral("MesEditBadForEnd"), QStringLiteral("禁則・行末不可の文字(&I)"), &badForEnd}}) {
    auto* edit = MakeNamed<QLineEdit>(name, ToQString(*text));
    edit->setFont(font);
    auto* caption = new QLabel(label);
    caption->setBuddy(edit);
    layout->addWidget(caption);
    layout->addWidget(edit);
  }
  layout->addWidget(new QLabel(QStringLiteral("禁則文字は [内蔵エディタ設定]-[整形] と共通の設定です。")));
  layout->addStretch();
}

bool CTBCFoldDialog::OnKillActive() {
  int32_t values[3] = {};
  // These must match the object names given in OnInitDialog, and their order is that of
  // CheckFoldPage's arguments.
  const QString names[3] = {QStringLiteral("TextMinCols"), QStringLiteral("TextMaxCols"),
                            QStringLiteral("TextMarginCols")};
  for (int i = 0; i < 3; ++i) {
    // A text that is no number is refused as every integer box refuses
    // it; the page's own ranges follow.
    if (!ReadInteger(names[i], values[i])) return false;
  }
  if (const auto problem = CheckFoldPage(values[0], values[1], values[2])) {
    // The message tells which edit gets the focus; every problem other than the two named goes to
    // the minimum.
    const QString focus = problem == kFoldMaxMessage ? names[1] : problem == kFoldMarginMessage ? names[2] : names[0];
    Refuse(*problem, focus);
    return false;
  }
  // Reached only when all three numbers have passed, so a refused page leaves every member as it
  // was.
  m_min = values[0], m_max = values[1], m_margin = values[2];
  badForBegin = FromQString(Find<QLineEdit>(QStringLiteral("MesEditBadForBegin"))->text());
  badForEnd = FromQString(Find<QLineEdit>(QStringLiteral("MesEditBadForEnd"))->text());
  return true;
}

void CTBCFoldDialog::OnOK() {
  m_data.TextMinCols = m_min;
  m_data.TextMaxCols = m_max;
  m_data.TextMarginCols = m_margin;
}

}  // namespace taruvo

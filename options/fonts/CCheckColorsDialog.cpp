// The colour check.
#include "options/fonts/CCheckColorsDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/SentenceLabel.h"
#include "options/fonts/CFontColorDialog.h"

namespace taruvo {

// Paints numbered samples in pairs of text and background colour taken from the settings and the
// mail-window customisation. CheckColorsSamples lists the pairs, the constructor makes the labels
// through three AddGroup calls, and UpdateSamples joins the two lists by index alone. The order of
// the pairs and the order of the AddGroup calls must therefore change together. The colours are
// read afresh on every UpdateSamples: at the end of construction, after a group's button was
// clicked and when the dialog's palette changes.
std::vector<ColorPair> CheckColorsSamples(const AppSettings& s, const CTBrowserCustomizeData& m) {
  return {
      {s.TCCColor.text, s.TCCColor.background},
      {s.TCCColor.selectedText, s.TCCColor.selectedBackground},
      {s.TCCTreeColor, s.TCCColor.background},
      {m.ColorTitleFG, m.ColorTitleBG},
      {m.ColorTitleHighLightFG, m.ColorTitleHighLightBG},
      {m.ColorTitleTreeFG, m.ColorTitleBG},
      {m.ColorTextFG, m.ColorTextBG},
      {m.ColorTextHighLightFG, m.ColorTextHighLightBG},
      {m.ColorTextFoundFG, m.ColorTextFoundBG},
      {m.ColorTextClickableFG, m.ColorTextClickableBG},
      {m.ColorTextIncludedFG, m.ColorTextIncludedBG},
      {m.ColorFileFG, m.ColorFileBG},
      {s.MesEditColor.text, s.MesEditColor.background},
      {s.MesEditSelectionColor.text, s.MesEditSelectionColor.background},
      {s.MesChkColor.text, s.MesChkColor.background},
      {s.MesEditClickableColor.text, s.MesEditClickableColor.background},
      {s.MesEditIncludedColor.text, s.MesEditIncludedColor.background},
  };
}

CCheckColorsDialog::CCheckColorsDialog(const AppSettings& settings,
                                       std::function<const CTBrowserCustomizeData*()> customize,
                                       FontPageOpeners openers, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_customize(std::move(customize)), m_openers(std::move(openers)) {
  setObjectName(QStringLiteral("526"));
  setWindowTitle(QStringLiteral("色の設定の確認"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NewSentenceLabel(QStringLiteral(
      "文字色と背景色が近い色に設定されていると、ウィンドウ内の文字が見えないことがあります。"
      "下の数字が見えない場合は、文字色・背景色の設定を変更してください。")));
  // The groups have to cover the pairs without a gap or an overlap: 0 to 2 here, then 3 to 11,
  // then 12 to 16.
  AddGroup(*layout, QStringLiteral("１～３"), 0, 3, QStringLiteral("コントロールセンター設定(&C)..."),
           "CheckControlCenter", m_openers.controlCenter);
  AddGroup(*layout, QStringLiteral("１～９"), 3, 9, QStringLiteral("メールウィンドウ設定(&B)..."), "CheckMailWindow",
           m_openers.mailWindow);
  AddGroup(*layout, QStringLiteral("１～５"), 12, 5, QStringLiteral("内蔵エディタ設定(&E)..."), "CheckEditor",
           m_openers.editor);
  QDialogButtonBox* okRow = MakeOkRow(this);
  layout->addWidget(okRow);
  if (QPushButton* ok = okRow->findChild<QPushButton*>(QStringLiteral("1"))) ok->setFocus();
  // The labels get their configured colours only here, so this follows the last AddGroup.
  UpdateSamples();
}

void CCheckColorsDialog::AddGroup(QVBoxLayout& layout, const QString& range, int first, int count,
                                  const QString& button, const char* buttonName, const std::function<void()>& open) {
  // One character for each sample, so a group can number nine at most; a tenth label would be
  // blank.
  static const QString kDigits = QStringLiteral("１２３４５６７８９");
  auto* row = new QHBoxLayout;
  for (int i = 0; i < count; ++i) {
    auto* sample = new QLabel(kDigits.mid(i, 1));
    // The names run on across the groups while the digits start again: the second group's first
    // label shows １ and is named Sample4 (3 + 0 + 1).
    sample->setObjectName(QStringLiteral("Sample%1").arg(first + i + 1));
    // A label does not fill its own background by default, so without this the Window colour of
    // the pair would not show.
    sample->setAutoFillBackground(true);
    sample->setAlignment(Qt::AlignCenter);
    sample->setMinimumWidth(24);
    row->addWidget(sample);
    m_samples.push_back(sample);
  }
  row->addWidget(NewSentenceLabel(range + QStringLiteral("のうち、見えない数字があったら右のボタンを押してください。")), 1);
  auto* push = new QPushButton(button);
  push->setObjectName(QString::fromLatin1(buttonName));
  // Return closes the check (its OK), also on the first run, whatever has the focus.
  push->setAutoDefault(false);
  push->setEnabled(static_cast<bool>(open));
  // open is captured by copy, because the parameter is a reference and the click comes after this
  // call has returned.
  connect(push, &QPushButton::clicked, this, [this, open] {
    if (open) open();
    // Whether or not the sheet changed anything.
    UpdateSamples();
  });
  row->addWidget(push);
  layout.addLayout(row);
}

void CCheckColorsDialog::UpdateSamples() {
  // Asked for on each call, so another object given later is picked up; an empty function and a
  // null result both lead to the defaults.
  const CTBrowserCustomizeData* given = m_customize ? m_customize() : nullptr;
  const CTBrowserCustomizeData defaults;
  const std::vector<ColorPair> colours = CheckColorsSamples(m_settings, given != nullptr ? *given : defaults);
  for (std::size_t i = 0; i < m_samples.size() && i < colours.size(); ++i) {
    // Starts from the label's own palette, so the roles other than these two stay as they are.
    QPalette palette = m_samples[i]->palette();
    palette.setColor(QPalette::WindowText, ToQColor(colours[i].text));
    palette.setColor(QPalette::Window, ToQColor(colours[i].background));
    m_samples[i]->setPalette(palette);
  }
  update();
}

void CCheckColorsDialog::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  // The palette can change before any sample exists. Setting a label's palette notifies that label
  // and not the dialog, so this does not call itself again.
  if (event->type() == QEvent::PaletteChange && !m_samples.empty()) UpdateSamples();
}

}  // namespace taruvo

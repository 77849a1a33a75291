// The input page.
#include "editor/ui/CTECInputDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "editor/EditorSettingsPages.h"

namespace taruvo {
namespace {

// Lays out the page and carries its settings between the controls and the public fields.
// OnInitDialog has to run after the fields are set: it turns tabSetting into a radio index, fills
// the unit list and then shows everything. On leaving, OnKillActive takes the plain choices
// through DoDataExchange(true), then checks the two typed numbers together and stores them only if
// they pass. Radio buttons are numbered from 0 within their group, so checkedId can be stored as
// the choice itself, with -1 for none.
QButtonGroup* InputPageRadios(QWidget* page, QVBoxLayout* layout, const QString& title, int firstId,
                              std::initializer_list<const char16_t*> labels) {
  auto* box = new QGroupBox(title, page);
  auto* row = new QHBoxLayout(box);
  auto* group = new QButtonGroup(page);
  int index = 0;
  for (const char16_t* label : labels) {
    // The control id and the group id differ: firstId 1571 with three labels makes controls 1571
    // to 1573, whose ids in the group are 0 to 2.
    auto* radio = MakePageControl<QRadioButton>(box, firstId + index);
    radio->setText(QString::fromStdU16String(label));
    group->addButton(radio, index++);
    row->addWidget(radio);
  }
  layout->addWidget(box);
  return group;
}

}  // namespace

CTECInputDialog::CTECInputDialog(QWidget* parent) : EditorSettingsPage(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("入力"));
  auto* layout = new QVBoxLayout(this);
  auto* drag = MakePageControl<QCheckBox>(this, 1435);
  drag->setText(QStringLiteral("ドラッグ＆ドロップを行う(&D)"));
  layout->addWidget(drag);
  m_tabs = InputPageRadios(this, layout, QStringLiteral("TAB→スペース自動置換(&T)"), 1571,
                           {u"しない", u"4カラム", u"8カラム"});
  auto* backupRow = new QHBoxLayout;
  auto* backup = MakePageControl<QCheckBox>(this, 1264);
  backup->setText(QStringLiteral("編集中のテキストの自動バックアップ(&B)"));
  backupRow->addWidget(backup);
  auto* interval = MakePageControl<QLineEdit>(this, 1689);
  backupRow->addWidget(interval);
  auto* intervalLabel = new QLabel(QStringLiteral("秒おき(&S)"), this);
  intervalLabel->setBuddy(interval);
  backupRow->addWidget(intervalLabel);
  layout->addLayout(backupRow);
  auto* wheel = new QGroupBox(QStringLiteral("ホイール操作時のスクロール量(&W)"), this);
  auto* wheelRow = new QHBoxLayout(wheel);
  wheelRow->addWidget(MakePageControl<QLineEdit>(wheel, 1719));
  auto* unit = MakePageControl<QComboBox>(wheel, 1720);
  wheelRow->addWidget(unit);
  layout->addWidget(wheel);
  auto* half = MakePageControl<QCheckBox>(this, 1437);
  half->setText(QStringLiteral("PageUp/Downでテキストを半ページずつスクロール(&P)"));
  layout->addWidget(half);
  auto* click = new QGroupBox(QStringLiteral("テキスト右クリックでカーソルを移動(&R)"), this);
  auto* clickRow = new QHBoxLayout(click);
  auto* clickList = MakePageControl<QComboBox>(click, 1730);
  clickList->addItems({QStringLiteral("移動しない"), QStringLiteral("選択がないときのみ移動する"),
                       QStringLiteral("常に移動する")});
  clickRow->addWidget(clickList);
  layout->addWidget(click);
  m_caret = InputPageRadios(this, layout, QStringLiteral("カーソル初期位置(&C)"), 1272, {u"メールヘッダ先頭", u"本文先頭"});
  layout->addStretch(1);
  // The interval means something only with the autosave on.
  connect(backup, &QCheckBox::toggled, this, [this](bool on) { Edit(1689)->setEnabled(on); });
}

void CTECInputDialog::OnInitDialog() {
  // Has to come before the exchange, which picks the TAB radio by tabChoice.
  tabChoice = TabChoiceIndex(tabSetting);
  auto* unit = findChild<QComboBox*>(QStringLiteral("1720"));
  // Filled before the exchange, because setCurrentIndex cannot select a row in an empty box. The
  // count test keeps a second call from adding the rows twice.
  if (unit->count() == 0) unit->addItems({QStringLiteral("行"), QStringLiteral("％（ページ行数の）")});
  DoDataExchange(false);
  // Setting the box to the state it already has emits no toggled signal, so the edit's state is
  // set here as well.
  Edit(1689)->setEnabled(Check(1264)->isChecked());
}

void CTECInputDialog::DoDataExchange(bool save) {
  auto* unit = findChild<QComboBox*>(QStringLiteral("1720"));
  auto* click = findChild<QComboBox*>(QStringLiteral("1730"));
  if (!save) {
    Check(1435)->setChecked(dragAndDrop != 0);
    // button() gives null for an id outside the group, such as the initial -1, and the radios then
    // stay as they are.
    if (QAbstractButton* tab = m_tabs->button(tabChoice)) tab->setChecked(true);
    Check(1264)->setChecked(autoSave != 0);
    Edit(1689)->setText(QString::number(interval));
    unit->setCurrentIndex(wheelUnit);
    Edit(1719)->setText(QString::number(wheelAmount));
    Check(1437)->setChecked(halfPageScroll != 0);
    click->setCurrentIndex(rightClick);
    if (QAbstractButton* caret = m_caret->button(caretStart)) caret->setChecked(true);
    return;
  }
  // The interval and the wheel amount are left out on purpose of this branch: OnKillActive stores
  // them after its check.
  dragAndDrop = Check(1435)->isChecked() ? 1 : 0;
  tabChoice = m_tabs->checkedId();
  autoSave = Check(1264)->isChecked() ? 1 : 0;
  wheelUnit = unit->currentIndex();
  halfPageScroll = Check(1437)->isChecked() ? 1 : 0;
  rightClick = click->currentIndex();
  caretStart = m_caret->checkedId();
}

bool CTECInputDialog::OnKillActive() {
  DoDataExchange(true);
  std::optional<int32_t> newInterval;
  if (int32_t number = 0; ReadNumber(Edit(1689), number)) newInterval = number;
  std::optional<int32_t> newAmount;
  if (int32_t number = 0; ReadNumber(Edit(1719), number)) newAmount = number;
  // autoSave was refreshed by the exchange above, so the check goes by the box as it stands now.
  if (const std::optional<SettingsPageProblem> problem = CheckInputPage(autoSave != 0, newInterval, newAmount)) {
    Refuse(problem->message, problem->control);
    return false;
  }
  // Reached only when the check found no problem, so a refusal leaves the old amount and interval
  // in place. The dereferences need both optionals to be filled.
  wheelAmount = *newAmount;
  // With the autosave off any interval is kept: it is checked when the
  // autosave is switched on again.
  interval = *newInterval;
  // With no radio checked tabChoice is -1, and the stored setting is kept.
  if (tabChoice >= 0) tabSetting = tabChoice;
  return true;
}

}  // namespace taruvo

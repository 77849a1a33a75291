// The toolbar dialog and its placement dialog.
#include "options/toolbar/CToolBarDialog.h"

#include <QButtonGroup>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

namespace {

// Edits a working copy of the toolbar layout: m_list holds the shown ids and the placement dialog
// the bar sides, and only accept() writes them back. An edit runs from a button click to m_list,
// then to a refill of the list widgets, and ends in UpdateButtons. Rows of the shown list are
// indexes into m_list.Shown(), with one extra end line behind the last entry that marks the place
// for appending. Refills block the lists' signals, so whoever refills has to call UpdateButtons
// itself.
QPushButton* ToolBarButton(QLayout* layout, const char* name, const QString& text) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(name));
  layout->addWidget(button);
  return button;
}

// The ids of text lines are matched first, as their texts do not come from the catalogue.
QString ToolBarLineText(std::uint32_t id) {
  if (id == CToolBarCustomizeData::kSeparatorId) return QStringLiteral("－－－区切り－－－");
  if (id == CToolBarCustomizeData::kBreakId) return QStringLiteral("＝＝＝バーの区切り＝＝＝");
  if (id == ToolBarEditList::kEndId) return QStringLiteral("－リストの終わり－");
  return ToQString(CToolBarCustomizeData::GetButtonText(CToolBarCustomizeData::FindButton(id)));
}

std::uint32_t ToolBarLineId(const QListWidgetItem* item) {
  return item != nullptr ? item->data(CBitmapButtonListBox::kIdRole).toUInt() : 0;
}

}  // namespace

CToolBarAlignDialog::CToolBarAlignDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("438"));
  setWindowTitle(QStringLiteral("ツールバーの配置"));
  auto* layout = new QVBoxLayout(this);
  const QString sides[] = {QStringLiteral("上"), QStringLiteral("下"), QStringLiteral("左"), QStringLiteral("右")};
  for (int bar = 0; bar < 5; ++bar) {
    auto* box = new QGroupBox(QStringLiteral("バー%1").arg(bar + 1));
    auto* row = new QHBoxLayout(box);
    m_groups[static_cast<std::size_t>(bar)] = new QButtonGroup(this);
    for (int side = 0; side < 4; ++side) {
      auto* radio = new QRadioButton(sides[side]);
      radio->setObjectName(QStringLiteral("Bar%1Side%2").arg(bar).arg(side));
      // The id within the group is the side number, which lets exec() and accept() go between
      // values and radio buttons without a table.
      m_groups[static_cast<std::size_t>(bar)]->addButton(radio, side);
      row->addWidget(radio);
    }
    layout->addWidget(box);
  }
  layout->addWidget(new DialogButtonRow(this));
}

int CToolBarAlignDialog::exec() {
  for (std::size_t bar = 0; bar < values.size(); ++bar) {
    // No radio button has the id -1, so button() returns null and a bar without a side is left
    // alone. For a bar with a side this puts back the stored one after a cancelled change.
    if (QAbstractButton* radio = m_groups[bar]->button(values[bar])) radio->setChecked(true);
  }
  return QDialog::exec();
}

void CToolBarAlignDialog::accept() {
  // checkedId() is -1 while nothing in the group is checked, which is also how values writes
  // "none".
  for (std::size_t bar = 0; bar < values.size(); ++bar) values[bar] = m_groups[bar]->checkedId();
  QDialog::accept();
}

// m_align has two owners on paper, the unique_ptr and the Qt parent. Members are destroyed before
// the QDialog base deletes its children, and the align dialog leaves its parent's child list as it
// goes, so it is deleted once.
CToolBarDialog::CToolBarDialog(CToolBarCustomizeData& layout, std::function<QIcon(int)> icon, QWidget* parent)
    : QDialog(parent),
      m_layout(layout),
      m_icon(std::move(icon)),
      m_list(layout),
      m_align(std::make_unique<CToolBarAlignDialog>(this)) {
  setObjectName(QStringLiteral("284"));
  setWindowTitle(QStringLiteral("ツールバー設定"));
  // A copy: the placement dialog's own OK changes only this, and the layout follows when this
  // dialog is confirmed.
  m_align->values = layout.barPositions;
  auto* layoutBox = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* shownSide = new QVBoxLayout;
  auto* shownLabel = new QLabel(QStringLiteral("表示するボタン(&S)"));
  shownSide->addWidget(shownLabel);
  m_shownList = new CBitmapButtonListBox;
  shownLabel->setBuddy(m_shownList);
  m_shownList->setObjectName(QStringLiteral("ShownList"));
  shownSide->addWidget(m_shownList);
  lists->addLayout(shownSide, 1);
  auto* buttons = new QVBoxLayout;
  m_insert = ToolBarButton(buttons, "Insert", QStringLiteral("<< 挿入(&I)"));
  m_remove = ToolBarButton(buttons, "Remove", QStringLiteral("削除(&R) >>"));
  m_up = ToolBarButton(buttons, "Up", QStringLiteral("上へ(&U)"));
  m_down = ToolBarButton(buttons, "Down", QStringLiteral("下へ(&D)"));
  QPushButton* gap = ToolBarButton(buttons, "InsertGap", QStringLiteral("区切り挿入(&P)"));
  QPushButton* barBreak = ToolBarButton(buttons, "InsertBreak", QStringLiteral("バーの区切り挿入(&X)"));
  buttons->addStretch();
  lists->addLayout(buttons);
  auto* availableSide = new QVBoxLayout;
  auto* availableLabel = new QLabel(QStringLiteral("表示可能なボタン(&C)"));
  availableSide->addWidget(availableLabel);
  m_availableList = new CBitmapButtonListBox;
  availableLabel->setBuddy(m_availableList);
  m_availableList->setObjectName(QStringLiteral("AvailableList"));
  availableSide->addWidget(m_availableList);
  lists->addLayout(availableSide, 1);
  // The widgets above were made without a parent; joining the dialog's layout makes the dialog
  // their parent and owner.
  layoutBox->addLayout(lists);
  m_description = new QLabel;
  m_description->setObjectName(QStringLiteral("Description"));
  layoutBox->addWidget(m_description);
  auto* bottom = new QHBoxLayout;
  auto* sizeBox = new QGroupBox(QStringLiteral("ボタンの大きさ(&B)"));
  auto* sizeRow = new QHBoxLayout(sizeBox);
  m_size = new QButtonGroup(this);
  for (int size = 0; size < 2; ++size) {
    auto* radio = new QRadioButton(size == 0 ? QStringLiteral("標準") : QStringLiteral("大"));
    radio->setObjectName(QStringLiteral("Size%1").arg(size));
    m_size->addButton(radio, size);
    sizeRow->addWidget(radio);
  }
  // LoadSizes() reads the checked button, so one must be checked before it runs. Any size other
  // than 1 counts as 0.
  m_size->button(layout.ButtonSize() == 1 ? 1 : 0)->setChecked(true);
  bottom->addWidget(sizeBox);
  QPushButton* align = ToolBarButton(bottom, "Align", QStringLiteral("バーの配置(&G)..."));
  layoutBox->addLayout(bottom);
  layoutBox->addWidget(new DialogButtonRow(this, kHelpId, &CToolBarDialog::helpRequested));

  connect(m_insert, &QPushButton::clicked, this, [this] {
    if (QListWidgetItem* item = m_availableList->currentItem()) InsertId(ToolBarLineId(item), true);
  });
  // Gaps and bar breaks are not taken from the available list, hence false: that list needs no
  // refill.
  connect(gap, &QPushButton::clicked, this, [this] { InsertId(CToolBarCustomizeData::kSeparatorId, false); });
  connect(barBreak, &QPushButton::clicked, this, [this] { InsertId(CToolBarCustomizeData::kBreakId, false); });
  connect(m_remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(m_up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
  connect(m_down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
  // The result is not needed: after a cancel the align dialog's values are simply unchanged.
  connect(align, &QPushButton::clicked, this, [this] { (void)m_align->exec(); });
  connect(m_size, &QButtonGroup::idClicked, this, [this] { LoadSizes(); });
  for (CBitmapButtonListBox* list : {m_shownList, m_availableList}) {
    connect(list, &QListWidget::currentRowChanged, this, [this, list] {
      ShowDescription(list);
      UpdateButtons();
    });
    // The line describes the list the person is in, also when the focus
    // comes back to a list whose selection did not change.
    list->installEventFilter(this);
  }
  // The sizes come before the fills so that new lines get the right height. The available list has
  // no current row yet, so nothing is selected in it and Insert starts disabled.
  LoadSizes();
  FillShown(0);
  FillAvailable(0);
  UpdateButtons();
}

CToolBarDialog::~CToolBarDialog() = default;

void CToolBarDialog::LoadSizes() {
  const auto sizes = CToolBarCustomizeData::GetSizes(m_size->checkedId() == 1 ? 1 : 0);
  for (CBitmapButtonListBox* list : {m_shownList, m_availableList}) list->SetCatalogue(sizes);
}

void CToolBarDialog::FillShown(int select) {
  // Without the blocker, clear() and setCurrentRow() would emit currentRowChanged and run
  // UpdateButtons against a half-filled list.
  const QSignalBlocker blocker(m_shownList);
  m_shownList->clear();
  std::vector<std::uint32_t> ids = m_list.Shown();
  // The end line exists only in the widget, never in m_list.
  ids.push_back(ToolBarEditList::kEndId);
  for (std::uint32_t id : ids) {
    const int index = CToolBarCustomizeData::FindButton(id);
    const bool button = index >= 0 && id != ToolBarEditList::kEndId;
    m_shownList->AddLine(id, ToolBarLineText(id), m_icon && button ? m_icon(index) : QIcon());
  }
  // The end line keeps count() at 1 or more, so the clamp bounds are in order even without
  // entries. When the last of 5 entries (row 4) is removed, row 4 becomes the end line.
  m_shownList->setCurrentRow(std::clamp(select, 0, m_shownList->count() - 1));
}

void CToolBarDialog::FillAvailable(std::uint32_t select) {
  const QSignalBlocker blocker(m_availableList);
  // Has to be read before clear(), which drops the current row.
  const int keep = m_availableList->currentRow();
  m_availableList->clear();
  int selectRow = -1;
  for (std::uint32_t id : m_list.Available()) {
    m_availableList->AddLine(id, ToolBarLineText(id), m_icon ? m_icon(CToolBarCustomizeData::FindButton(id)) : QIcon());
    if (id == select && select != 0) selectRow = m_availableList->count() - 1;
  }
  // With no id to select, the old row is kept as far as it still exists: row 9 of 10 becomes 8
  // when 9 lines are left. An emptied list gives -1, no selection.
  if (selectRow < 0 && keep >= 0) selectRow = std::min(keep, m_availableList->count() - 1);
  m_availableList->setCurrentRow(selectRow);
}

void CToolBarDialog::UpdateButtons() {
  const int row = m_shownList->currentRow();
  const int entries = static_cast<int>(m_list.Shown().size());
  // False on the end line. With 3 entries, rows 0 to 2 are entries and row 3 is not; Down is
  // enabled on rows 0 and 1 only.
  const bool entry = row >= 0 && row < entries;
  m_up->setEnabled(entry && row > 0);
  m_down->setEnabled(entry && row + 1 < entries);
  m_insert->setEnabled(m_availableList->currentItem() != nullptr);
  m_remove->setEnabled(entry);
  // Keeps the keyboard focus off a button just disabled, such as Remove once the selection has
  // reached the end line.
  if (QWidget* focus = focusWidget(); focus != nullptr && !focus->isEnabled()) focusNextChild();
}

bool CToolBarDialog::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn) {
    if (watched == m_shownList) ShowDescription(m_shownList);
    if (watched == m_availableList) ShowDescription(m_availableList);
  }
  // The filter only looks on; the event still has to reach the list.
  return QDialog::eventFilter(watched, event);
}

void CToolBarDialog::ShowDescription(const QListWidget* list) {
  m_description->setText(ToQString(ToolBarEditList::Description(ToolBarLineId(list->currentItem()))));
}

void CToolBarDialog::InsertId(std::uint32_t id, bool fromAvailable) {
  const int row = m_shownList->currentRow();
  // Without a selection the entry is appended. On the end line row equals the number of entries,
  // so Insert appends there too.
  const std::size_t at = row < 0 ? m_list.Shown().size() : static_cast<std::size_t>(row);
  // A full list is refused before anything changed, so the widgets need no refill.
  if (!m_list.Insert(id, at)) {
    CurrentPrompt().Message(kTooManyButtonsMessage, UserPrompt::Kind::Warning);
    return;
  }
  // The line that was selected stays selected, one further down.
  FillShown(row < 0 ? static_cast<int>(m_list.Shown().size()) : row + 1);
  // The inserted button leaves the available list and 0 keeps the row, so the next button moves
  // under the selection and repeated presses insert neighbours in order.
  if (fromAvailable) FillAvailable(0);
  UpdateButtons();
}

void CToolBarDialog::RemoveSelected() {
  const int row = m_shownList->currentRow();
  if (row < 0 || row >= static_cast<int>(m_list.Shown().size())) return;
  const std::uint32_t id = m_list.Remove(static_cast<std::size_t>(row));
  FillShown(row);
  // Selects the button that has just come back. A removed gap has the id 0, which leaves the
  // selection where it was.
  FillAvailable(id);
  UpdateButtons();
}

void CToolBarDialog::MoveSelected(bool up) {
  const int row = m_shownList->currentRow();
  // Move() itself refuses the end line and a step past either end. The available list is not
  // refilled, since a move changes only the order.
  if (row < 0 || !m_list.Move(static_cast<std::size_t>(row), up)) return;
  FillShown(up ? row - 1 : row + 1);
  UpdateButtons();
}

void CToolBarDialog::accept() {
  m_layout.SetButtonSize(m_size->checkedId() == 1 ? 1 : 0);
  m_layout.SetEntries(m_list.Entries());
  m_layout.barPositions = m_align->values;
  // Called last, so that the layout is complete when the dialog closes and accepted is signalled.
  QDialog::accept();
}

}  // namespace taruvo

// The title-line page.
#include "options/mailwindow/CTBCTitleDialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/text/NumberText.h"
#include "foundation/ui/QtText.h"
#include "options/mailwindow/MailWindowPages.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

// Edits the order and widths of the title-line items directly in the settings object, which serves
// as the model for both lists. Each action changes ArrayTII, refills the lists from it and ends in
// UpdateButtons, which sets the buttons and the width box for the selected row. Typing a width
// goes the other way, through WidthEdited into ArrayWidth. Widths are stored by item code, not by
// position, so an item keeps its width when it is moved, or removed and inserted again. The items
// are cleaned before anything is shown, and the object must outlive the page.
CTBCTitleDialog::CTBCTitleDialog(CTBrowserCustomizeData& data) : m_data(data) {
  CleanTitleItems(m_data.ArrayTII);
  setObjectName(QStringLiteral("154"));
  setWindowTitle(QStringLiteral("タイトル行"));
}

void CTBCTitleDialog::OnInitDialog() {
  auto* grid = new QGridLayout(this);
  m_shown = MakeNamed<QListWidget>(QStringLiteral("ShownList"));
  m_available = MakeNamed<QListWidget>(QStringLiteral("AvailableList"));
  m_width = MakeNamed<QLineEdit>(QStringLiteral("ItemWidth"));
  grid->addWidget(new QLabel(QStringLiteral("表示するもの")), 0, 0);
  grid->addWidget(m_shown, 1, 0, 5, 1);
  grid->addWidget(new QLabel(QStringLiteral("表示可能なもの")), 0, 2);
  grid->addWidget(m_available, 1, 2, 5, 1);
  const std::tuple<const char*, const char16_t*, std::function<void()>> actions[] = {
      {"InsertItem", u"<< 挿入(&I)", [this] { Insert(); }},
      {"DeleteItem", u">> 削除(&D)", [this] { Delete(); }},
      {"Up", u"上へ(&U)", [this] { Move(true); }},
      {"Down", u"下へ(&R)", [this] { Move(false); }},
  };
  // The four buttons take rows 1 to 4 of the middle column, beside lists that span rows 1 to 5;
  // row 5 gets the stretch, which keeps the buttons together at the top.
  int row = 1;
  for (const auto& [name, text, action] : actions) {
    auto* button = MakeNamed<QPushButton>(QString::fromLatin1(name), QString::fromUtf16(text));
    connect(button, &QPushButton::clicked, this, action);
    grid->addWidget(button, row++, 1);
  }
  auto* widthLabel = new QLabel(QStringLiteral("桁数(&W)"));
  widthLabel->setBuddy(m_width);
  grid->addWidget(widthLabel, 6, 0);
  grid->addWidget(m_width, 6, 1);
  grid->addWidget(new QLabel(QStringLiteral("(0=無制限)")), 6, 2);
  grid->setRowStretch(5, 1);
  // Filling the lists below can already fire these signals, and UpdateButtons looks the buttons up
  // by name, so the buttons and the width box have to exist by now.
  connect(m_shown, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(m_available, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  connect(m_width, &QLineEdit::textChanged, this, [this](const QString& text) { WidthEdited(text); });
  FillShown(0);
  FillAvailable(-1);
  // FillAvailable(-1) leaves no row selected, so the first one is chosen here and Insert can be
  // used at once.
  m_available->setCurrentRow(m_available->count() > 0 ? 0 : -1);
  UpdateButtons();
}

int32_t CTBCTitleDialog::WidthOf(uint32_t code) const {
  // Kept unsigned in the settings, read and shown as a signed number: a
  // width typed as -5 comes back as -5.
  return code < m_data.ArrayWidth.size() ? static_cast<int32_t>(m_data.ArrayWidth[code]) : 0;
}

// The label with the width in brackets: code 4 with width 16 reads 日時[16].
QString CTBCTitleDialog::ShownLine(uint32_t code) const {
  return ToQString(TitleItemLabel(code)) + QStringLiteral("[%1]").arg(WidthOf(code));
}

void CTBCTitleDialog::FillShown(int select) {
  m_filling = true;
  m_shown->clear();
  for (uint32_t code : m_data.ArrayTII) m_shown->addItem(ShownLine(code));
  // The closing line is no item but a place to insert at, so the list has one row more than
  // ArrayTII. Every method that turns a row into an index must rule this row out first.
  m_shown->addItem(ToQString(kTitleListEnd));
  m_shown->setCurrentRow(select);
  m_filling = false;
}

// Lists the codes 0 to 5 that ArrayTII lacks, in ascending order. m_availableCodes runs parallel
// to the rows and gives the code for a row: with ArrayTII {5, 1} it holds 0, 2, 3, 4, and row 1
// means code 2.
void CTBCTitleDialog::FillAvailable(int selectCode) {
  m_available->clear();
  m_availableCodes.clear();
  for (uint32_t code = 0; code < 6; ++code) {
    if (std::find(m_data.ArrayTII.begin(), m_data.ArrayTII.end(), code) != m_data.ArrayTII.end()) continue;
    m_availableCodes.push_back(code);
    m_available->addItem(ToQString(TitleItemLabel(code)));
  }
  // A selectCode of -1 becomes the largest uint32_t, which matches no code, so the selection ends
  // up at -1.
  const auto it = std::find(m_availableCodes.begin(), m_availableCodes.end(), static_cast<uint32_t>(selectCode));
  m_available->setCurrentRow(it == m_availableCodes.end() ? -1 : static_cast<int>(it - m_availableCodes.begin()));
}

void CTBCTitleDialog::UpdateButtons() {
  const int row = m_shown->currentRow();
  const int count = static_cast<int>(m_data.ArrayTII.size());
  // False for the closing line as well as for no selection; both leave Delete, Up, Down and the
  // width box disabled.
  const bool item = row >= 0 && row < count;
  Find<QPushButton>(QStringLiteral("InsertItem"))->setEnabled(m_available->currentRow() >= 0);
  Find<QPushButton>(QStringLiteral("DeleteItem"))->setEnabled(item);
  Find<QPushButton>(QStringLiteral("Up"))->setEnabled(item && row > 0);
  // With three items, row 2 is the last that can be selected as an item and cannot go down, since
  // row 3 is the closing line.
  Find<QPushButton>(QStringLiteral("Down"))->setEnabled(item && row + 1 < count);
  // Filling the edit is no change of the user's.
  m_filling = true;
  if (item) {
    const uint32_t code = m_data.ArrayTII[static_cast<size_t>(row)];
    m_width->setText(QString::number(WidthOf(code)));
  } else {
    m_width->clear();
  }
  m_width->setEnabled(item);
  m_filling = false;
  MoveFocusFromDisabled();
}

// Puts the chosen available item in front of the selected shown line. Both lists need a selection,
// otherwise nothing happens.
void CTBCTitleDialog::Insert() {
  const int from = m_available->currentRow();
  const int at = m_shown->currentRow();
  if (from < 0 || at < 0) return;
  const uint32_t code = m_availableCodes[static_cast<size_t>(from)];
  const int count = static_cast<int>(m_data.ArrayTII.size());
  // On the closing line, at equals count and the item is appended.
  const int place = at >= count ? count : at;
  m_data.ArrayTII.insert(m_data.ArrayTII.begin() + place, code);
  // The line that was selected stays selected: it moved one down.
  FillShown(at + 1);
  FillAvailable(-1);
  const int left = static_cast<int>(m_availableCodes.size());
  // Keeps the same row so that repeated inserts walk down the list, and steps back when the last
  // row was taken: from 2 with two codes left selects row 1.
  m_available->setCurrentRow(left == 0 ? -1 : std::min(from, left - 1));
  UpdateButtons();
}

void CTBCTitleDialog::Delete() {
  const int row = m_shown->currentRow();
  if (row < 0 || row >= static_cast<int>(m_data.ArrayTII.size())) return;
  const uint32_t code = m_data.ArrayTII[static_cast<size_t>(row)];
  m_data.ArrayTII.erase(m_data.ArrayTII.begin() + row);
  // The same row now holds the item that followed, or the closing line if the last item went, so
  // Delete can be pressed again. The removed code is then selected in the other list, ready to be
  // put back.
  FillShown(row);
  FillAvailable(static_cast<int>(code));
  UpdateButtons();
}

// Swaps the selected item with its neighbour and lets the selection follow it. Both rows must be
// items, so the closing line stays last.
void CTBCTitleDialog::Move(bool up) {
  const int row = m_shown->currentRow();
  const int other = up ? row - 1 : row + 1;
  const int count = static_cast<int>(m_data.ArrayTII.size());
  if (row < 0 || row >= count || other < 0 || other >= count) return;
  std::swap(m_data.ArrayTII[static_cast<size_t>(row)], m_data.ArrayTII[static_cast<size_t>(other)]);
  FillShown(other);
  UpdateButtons();
}

// Runs on each change of the width box and stores the number at once. Text set by UpdateButtons
// arrives here too and is turned away by m_filling.
void CTBCTitleDialog::WidthEdited(const QString& text) {
  if (m_filling) return;
  const int row = m_shown->currentRow();
  if (row < 0 || row >= static_cast<int>(m_data.ArrayTII.size())) return;
  const uint32_t code = m_data.ArrayTII[static_cast<size_t>(row)];
  if (code >= m_data.ArrayWidth.size()) return;
  // Read as a leading number, 0 for text without one; no range applies.
  m_data.ArrayWidth[code] = static_cast<uint32_t>(WideToIntLenient(FromQString(text)));
  // Only this line's text is replaced. A refill would select the row anew and run UpdateButtons,
  // which rewrites the box while the user types: an emptied box would at once show 0.
  m_shown->item(row)->setText(ShownLine(code));
}

bool CTBCTitleDialog::OnKillActive() {
  if (!m_data.ArrayTII.empty()) return true;
  return CurrentPrompt().YesNo(kNoTitleItemQuestion, false);
}

}  // namespace taruvo

// The marks page.
#include "options/mailwindow/CTBCArticleMarkDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "foundation/ui/QtText.h"
#include "options/mailwindow/MailWindowPages.h"

namespace taruvo {

namespace {

// Edits an ordered list of mark codes, keeping the list widget in step with m_data.Mark. Row i of
// the widget shows Mark[i], and one extra end row follows the marks, so a row equal to the number
// of marks means the end. Insert and Delete change both sides by the same index, while DeleteAll
// and Default change Mark and rebuild the widget with FillList. Each of them finishes with
// UpdateButtons, which works out the enabled buttons from Mark and the current row.
QString InsertButtonName(uint32_t code) { return QStringLiteral("Insert%1").arg(code); }

}  // namespace

CTBCArticleMarkDialog::CTBCArticleMarkDialog(CTBrowserCustomizeData& data) : m_data(data) {
  setObjectName(QStringLiteral("391"));
  setWindowTitle(QStringLiteral("アーティクルマーク"));
}

void CTBCArticleMarkDialog::OnInitDialog() {
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  auto* caption = new QLabel(QStringLiteral("表示するマーク(&L)"));
  m_list = MakeNamed<QListWidget>(QStringLiteral("MarkList"));
  caption->setBuddy(m_list);
  left->addWidget(caption);
  left->addWidget(m_list);
  const std::tuple<const char*, const char16_t*, void (CTBCArticleMarkDialog::*)()> actions[] = {
      {"Delete", u"削除(&D)", &CTBCArticleMarkDialog::Delete},
      {"DeleteAll", u"全削除(&E)", &CTBCArticleMarkDialog::DeleteAll},
      {"Default", u"デフォルト(&Z)", &CTBCArticleMarkDialog::Default},
  };
  for (const auto& entry : actions) {
    auto* button = MakeNamed<QPushButton>(QString::fromLatin1(std::get<0>(entry)), QString::fromUtf16(std::get<1>(entry)));
    // Copied out of the local array, which is gone by the time the button is clicked.
    const auto action = std::get<2>(entry);
    connect(button, &QPushButton::clicked, this, [this, action] { (this->*action)(); });
    left->addWidget(button);
  }
  layout->addLayout(left);
  auto* inserts = new QGroupBox(QStringLiteral("挿入"));
  auto* grid = new QGridLayout(inserts);
  int index = 0;
  for (const MarkButton& mark : MarkButtons()) {
    auto* button = MakeNamed<QPushButton>(InsertButtonName(mark.code), ToQString(mark.text));
    const uint32_t code = mark.code;
    connect(button, &QPushButton::clicked, this, [this, code] { Insert(code); });
    // Fills columns of six from the top: index 7 lands in row 1 of column 1.
    grid->addWidget(button, index % 6, index / 6);
    ++index;
  }
  layout->addWidget(inserts);
  // Connected only after all the buttons exist, because UpdateButtons looks them up by name and
  // uses the result unchecked.
  connect(m_list, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
  FillList();
  m_list->setCurrentRow(0);
  UpdateButtons();
}

void CTBCArticleMarkDialog::FillList() {
  m_list->clear();
  for (uint32_t code : m_data.Mark) m_list->addItem(ToQString(MarkLabel(code)));
  m_list->addItem(ToQString(kMarkListEnd));
}

void CTBCArticleMarkDialog::UpdateButtons() {
  const int row = m_list->currentRow();
  const int count = static_cast<int>(m_data.Mark.size());
  // The end row cannot be deleted: with three marks, rows 0 to 2 enable the button and row 3 does
  // not.
  Find<QPushButton>(QStringLiteral("Delete"))->setEnabled(row >= 0 && row < count);
  Find<QPushButton>(QStringLiteral("DeleteAll"))->setEnabled(count > 0);
  for (const MarkButton& mark : MarkButtons()) {
    const bool shown = std::find(m_data.Mark.begin(), m_data.Mark.end(), mark.code) != m_data.Mark.end();
    Find<QPushButton>(InsertButtonName(mark.code))->setEnabled(!shown);
  }
  // A clicked button may have just disabled itself, as an insert button does, so the focus is
  // dealt with after all the states are set.
  MoveFocusFromDisabled();
}

void CTBCArticleMarkDialog::Insert(uint32_t code) {
  if (std::find(m_data.Mark.begin(), m_data.Mark.end(), code) != m_data.Mark.end()) return;
  const int row = m_list->currentRow();
  const int count = static_cast<int>(m_data.Mark.size());
  if (row < 0 || row >= count) {
    m_data.Mark.push_back(code);
    // Index count is the place just before the end row, which stays last.
    m_list->insertItem(count, ToQString(MarkLabel(code)));
  } else {
    m_data.Mark.insert(m_data.Mark.begin() + row, code);
    // The selection stays on the item it was on, now one row lower, so several inserts in a row
    // appear in the order they were clicked.
    m_list->insertItem(row, ToQString(MarkLabel(code)));
  }
  UpdateButtons();
}

void CTBCArticleMarkDialog::Delete() {
  const int row = m_list->currentRow();
  if (row < 0 || row >= static_cast<int>(m_data.Mark.size())) return;
  // Mark is shortened first, so that an UpdateButtons set off by removing the item already sees
  // the new count.
  m_data.Mark.erase(m_data.Mark.begin() + row);
  // takeItem hands the item over to the caller, who has to delete it.
  delete m_list->takeItem(row);
  // This row still exists thanks to the end row: deleting row 2 of three marks selects the end.
  m_list->setCurrentRow(row);
  UpdateButtons();
}

void CTBCArticleMarkDialog::DeleteAll() {
  m_data.Mark.clear();
  FillList();
  m_list->setCurrentRow(0);
  UpdateButtons();
}

void CTBCArticleMarkDialog::Default() {
  m_data.ResetMarkColumns();
  FillList();
  UpdateButtons();
}

}  // namespace taruvo

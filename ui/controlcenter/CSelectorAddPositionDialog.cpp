// The position page of the mailbox tree's wizards.
#include "ui/controlcenter/CSelectorAddPositionDialog.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/settings/CFontSpecifier.h"
#include "foundation/ui/CFontPool.h"
#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "ui/reading/CLowerView.h"

namespace taruvo {

// Lets the user pick a row of the mailbox tree and say whether the new item goes before it, after
// it or under it. The rules for what is possible at a row lie in m_choice; this page shows its
// rows, enables the buttons it allows and moves the check when the row changes. Validate turns the
// row and the checked button into m_place, so the result is there only after it has succeeded.
CSelectorAddPositionDialog::CSelectorAddPositionDialog(SelectorNode& root, const std::vector<SelectorNode*>& selected,
                                                       bool moveMode, QWidget* parent)
    : CXWizardPage(kPageId, parent), m_choice(root, selected, moveMode), m_list(new QListWidget(this)) {
  setObjectName(IdName(kPageId));
  setWindowTitle(QStringLiteral("挿入位置"));
  m_list->setObjectName(IdName(kListId));
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // The font comes from a shared pool and goes back to it in the destructor. The list keeps its
  // default font when the pool gives none.
  m_font = CLowerView::SharedFontPool().GetFont(CFontSpecifier(u"ＭＳ ゴシック", 100, false, false));
  if (m_font) m_list->setFont(*m_font);
  // Items are added in the order of Rows, so a list row number is also an index into Rows.
  // Validate and OnRowChanged depend on this; sorting or filtering the list would break it.
  for (const SelectorPositionChoice::Row& row : m_choice.Rows()) m_list->addItem(ToQString(row.text));
  m_before = new QRadioButton(QStringLiteral("前に挿入(&B)"), this);
  m_after = new QRadioButton(QStringLiteral("後ろに追加(&A)"), this);
  m_child = new QRadioButton(QStringLiteral("子としてぶら下げる(&C)"), this);
  m_before->setObjectName(IdName(kBeforeId));
  m_after->setObjectName(IdName(kAfterId));
  m_child->setObjectName(IdName(kChildId));
  m_group = new QButtonGroup(this);
  m_group->addButton(m_before);
  m_group->addButton(m_after);
  m_group->addButton(m_child);
  // Checked before the first OnRowChanged, which starts from the checked position and adjusts it
  // to the row.
  m_after->setChecked(true);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("メールボックス一覧の中で、どの位置に置くかを指定してください。"), this));
  auto* label = new QLabel(QStringLiteral("挿入位置(&L)"), this);
  label->setBuddy(m_list);
  layout->addWidget(label);
  layout->addWidget(m_list, 1);
  layout->addWidget(new QLabel(QStringLiteral("左で選択した項目の..."), this));
  for (QRadioButton* button : {m_before, m_after, m_child}) layout->addWidget(button);

  connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) { OnRowChanged(row); });
  const int initial = m_choice.InitialRow();
  if (initial >= 0) m_list->setCurrentRow(initial);
  // Called directly because no signal comes when there is no initial row; the buttons would then
  // keep their default enabled state.
  OnRowChanged(m_list->currentRow());
}

CSelectorAddPositionDialog::~CSelectorAddPositionDialog() { CLowerView::SharedFontPool().ReleaseFont(m_font); }

QRadioButton& CSelectorAddPositionDialog::Button(TreeInsertPosition position) const {
  switch (position) {
    case TreeInsertPosition::Before: return *m_before;
    case TreeInsertPosition::After: return *m_after;
    case TreeInsertPosition::Child: break;
  }
  return *m_child;
}

// The group lets one button be checked at a time, so After needs no test and also serves as the
// fallback.
TreeInsertPosition CSelectorAddPositionDialog::CheckedPosition() const {
  if (m_before->isChecked()) return TreeInsertPosition::Before;
  if (m_child->isChecked()) return TreeInsertPosition::Child;
  return TreeInsertPosition::After;
}

void CSelectorAddPositionDialog::OnRowChanged(int row) {
  const SelectorPositionChoice::Allowed allowed = m_choice.AllowedAt(row);
  m_before->setEnabled(allowed.before);
  m_after->setEnabled(allowed.after);
  m_child->setEnabled(allowed.child);
  // Disabling a button does not uncheck it, so the old position is passed through Adjust and the
  // button for the answer is checked. With no row there is nothing to adjust to, and the check
  // stays where it is.
  if (row >= 0) Button(m_choice.Adjust(row, CheckedPosition())).setChecked(true);
}

void CSelectorAddPositionDialog::OnSetActive() { m_list->setFocus(Qt::OtherFocusReason); }

bool CSelectorAddPositionDialog::Validate() {
  const int row = m_list->currentRow();
  // A list without a current row gives -1. The test also keeps the index below within Rows.
  if (row < 0 || row >= static_cast<int>(m_choice.Rows().size())) {
    TellUser(u"選択してください。", UserPrompt::Kind::Warning);
    return false;
  }
  // Written only on success, so a refused attempt leaves an earlier place unchanged. Going back
  // and choosing again replaces it on the next pass.
  m_place = SelectorPlace{m_choice.Rows()[static_cast<size_t>(row)].node, CheckedPosition()};
  return true;
}

}  // namespace taruvo

// Layout and checks of the order page.
#include "store/ui/CArticlePropOrder.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"

namespace taruvo {

// The page keeps its own list of selected record pointers for the leave check, but does not own
// the records. data supplies the initial contents of the controls, and UpdateParentControls then
// decides which of the parent controls are shown.
CArticlePropOrder::CArticlePropOrder(ArticleOrderPageData& data, CTArticleData& store,
                                     std::vector<const MAILADDATA*> selected, QWidget* parent)
    : ArticlePropertyPage(parent),
      m_data(data),
      m_store(store),
      m_selected(std::move(selected)),
      m_dates(QStringLiteral("タイムスタンプ２(&T)"), data.dateTexts),
      m_ordinal(new QLineEdit(ToQString(data.ordinalText))),
      m_auto(new QRadioButton(QStringLiteral("自動検出"))),
      m_given(new QRadioButton(QStringLiteral("指定→"))),
      m_parent(new QLineEdit(ToQString(data.parentText))),
      m_parentNote(MakeLabel(QStringLiteral("（0=なし）"), kParentNoteId)) {
  setObjectName(IdName(kDialogId));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_dates.Box());
  layout->addWidget(MakeLabel(QStringLiteral(
      "アーティクル表示順の決定に使うタイムスタンプです。「マーク」タブのタイムスタンプとは独立しています。")));

  auto* ordinalRow = new QHBoxLayout;
  auto* ordinalLabel = MakeLabel(QStringLiteral("序数(&O)"));
  // The buddy makes the label's Alt+O shortcut move the focus to the ordinal edit.
  ordinalLabel->setBuddy(m_ordinal);
  m_ordinal->setObjectName(IdName(kOrdinalId));
  ordinalRow->addWidget(ordinalLabel);
  ordinalRow->addWidget(m_ordinal);
  layout->addLayout(ordinalRow);

  auto* numberRow = new QHBoxLayout;
  numberRow->addWidget(MakeLabel(QStringLiteral("このアーティクルの管理番号"), kArticleNumberLabelId));
  auto* number = new QLineEdit(ToQString(data.articleNumberText));
  number->setObjectName(IdName(kArticleNumberId));
  number->setReadOnly(true);
  numberRow->addWidget(number);
  layout->addLayout(numberRow);

  auto* parentGroup = new QGroupBox;
  parentGroup->setObjectName(IdName(kParentGroupId));
  auto* parentRow = new QHBoxLayout(parentGroup);
  // UpdateParentControls finds the parent controls by these names, so they must be set before its
  // first call.
  m_auto->setObjectName(IdName(kAutoParentId));
  m_given->setObjectName(IdName(kGivenParentId));
  m_parent->setObjectName(IdName(kParentId));
  for (QWidget* widget : std::initializer_list<QWidget*>{m_auto, m_given, m_parent, m_parentNote}) {
    parentRow->addWidget(widget);
  }
  layout->addWidget(parentGroup);
  layout->addWidget(MakeLabel(QStringLiteral("このメールボックスはプロパティでツリー禁止に設定されています。"),
                              kNoThreadsNoteId));
  layout->addStretch();

  // Neither radio is on when the selected articles disagree.
  m_auto->setAutoExclusive(false);
  // Without auto-exclusion both radios can be off, but Qt no longer switches one off for the
  // other. The click handlers below do that by hand.
  m_given->setAutoExclusive(false);
  m_auto->setChecked(data.autoParent);
  m_given->setChecked(data.givenParent);
  connect(m_auto, &QRadioButton::clicked, this, [this] {
    // A click on a radio that is already on would turn it off when it is not auto-exclusive, so it
    // is set on again.
    m_auto->setChecked(true);
    m_given->setChecked(false);
    UpdateParentControls();
  });
  connect(m_given, &QRadioButton::clicked, this, [this] {
    m_given->setChecked(true);
    m_auto->setChecked(false);
    UpdateParentControls();
  });
  // Called after the layouts are filled, because findChild sees only widgets that already belong
  // to the page.
  UpdateParentControls();
}

// Has two cases. Without valid threads the note shows and the whole parent part is disabled and
// hidden. Otherwise the parent number and its note follow the "given" radio.
void CArticlePropOrder::UpdateParentControls() {
  if (auto* note = findChild<QWidget*>(IdName(kNoThreadsNoteId))) note->setVisible(!m_data.threadsValid);
  if (!m_data.threadsValid) {
    for (int id : {kArticleNumberLabelId, kArticleNumberId, kParentGroupId, kAutoParentId, kGivenParentId, kParentId,
                   kParentNoteId}) {
      if (auto* widget = findChild<QWidget*>(IdName(id))) {
        widget->setEnabled(false);
        widget->setVisible(false);
      }
    }
    // Returning here keeps the code below from showing the parent edit again when the "given"
    // radio is on.
    return;
  }
  const bool given = m_given->isChecked();
  for (QWidget* widget : {static_cast<QWidget*>(m_parent), static_cast<QWidget*>(m_parentNote)}) {
    widget->setEnabled(given);
    widget->setVisible(given);
  }
}

// givenParent is read here as well as in OnOK, so that the leave check sees the current choice.
// autoParent is left as it was until OnOK.
void CArticlePropOrder::ReadControls() {
  m_data.dateTexts = m_dates.Texts();
  m_data.ordinalText = FromQString(m_ordinal->text());
  m_data.parentText = FromQString(m_parent->text());
  m_data.givenParent = m_given->isChecked();
}

bool CArticlePropOrder::OnKillActive() {
  ReadControls();
  // The check gets the store and the selected records besides the page's data, and Accept turns
  // its result into the answer.
  return Accept(CheckOrderPage(m_data, m_store, m_selected));
}

// The sheet calls this once every page has passed its check and before it applies the data. Both
// flags can be false when neither radio was chosen.
void CArticlePropOrder::OnOK() {
  m_data.autoParent = m_auto->isChecked();
  m_data.givenParent = m_given->isChecked();
}

}  // namespace taruvo

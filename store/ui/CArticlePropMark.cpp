// Layout and checks of the mark page.
#include "store/ui/CArticlePropMark.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/QtText.h"

namespace taruvo {

// The boxes start from the states in data, where a mixed value gives a three-state box.
// m_makeNotNew comes from a bool, so it is created as all or none and stays two-state. The widgets
// are made without a parent and become children of the page through its layouts.
CArticlePropMark::CArticlePropMark(ArticleMarkPageData& data, QWidget* parent)
    : ArticlePropertyPage(parent),
      m_data(data),
      m_check(MakeStateBox(QStringLiteral("チェック(&C)"), kCheckId, data.check)),
      m_spade(MakeStateBox(QStringLiteral("スペード(&S)"), kSpadeId, data.spade)),
      m_heart(MakeStateBox(QStringLiteral("ハート(&R)"), kHeartId, data.heart)),
      m_club(MakeStateBox(QStringLiteral("クラブ(&B)"), kClubId, data.club)),
      m_diamond(MakeStateBox(QStringLiteral("ダイヤ(&D)"), kDiamondId, data.diamond)),
      m_deletePlanned(MakeStateBox(QStringLiteral("削除予定(&E)"), kDeletePlannedId, data.deletePlanned)),
      m_unread(MakeStateBox(QStringLiteral("未読(&U)"), kUnreadId, data.unread)),
      m_makeNotNew(MakeStateBox(QStringLiteral("新規でなくする(&O)"), kMakeNotNewId,
                                data.makeNotNew ? kStateAll : kStateNone)),
      m_dates(QStringLiteral("タイムスタンプ(&T)"), data.dateTexts) {
  setObjectName(IdName(kDialogId));
  auto* layout = new QVBoxLayout(this);
  auto* marks = new QHBoxLayout;
  for (QCheckBox* box : {m_check, m_spade, m_heart, m_club, m_diamond}) marks->addWidget(box);
  layout->addLayout(marks);

  auto* states = new QHBoxLayout;
  states->addWidget(MakeLabel(QStringLiteral("新規")));
  auto* newText = new QLineEdit(ToQString(data.newText));
  // The name lets the field be found by its id. It is display only, and ReadControls does not copy
  // it back.
  newText->setObjectName(IdName(kNewId));
  newText->setReadOnly(true);
  states->addWidget(newText);
  states->addWidget(m_deletePlanned);
  states->addWidget(m_unread);
  layout->addLayout(states);

  layout->addWidget(m_dates.Box());
  layout->addWidget(m_makeNotNew);
  layout->addWidget(MakeLabel(QStringLiteral(
      "「新規でなくする」は，パソコンの時計の設定を間違えてアクセスしたため新規アーティクルマークが消えなくなった場合の"
      "救済のための機能です。それ以外の目的に使用しないでください。")));
  layout->addStretch();
  connect(m_makeNotNew, &QCheckBox::clicked, this, &CArticlePropMark::OnMakeNotNewClicked);
  // clicked is emitted for user actions, not for a state set in code, so the initial state of the
  // date edits has to be set here.
  OnMakeNotNewClicked();
}

// Turning the box on disables the six date edits but keeps their texts, so turning it off again
// brings the same values back into use.
void CArticlePropMark::OnMakeNotNewClicked() { m_dates.SetEnabled(!m_makeNotNew->isChecked()); }

// A mixed box the user did not touch comes back as kStateMixed. The date texts are copied even
// while their edits are disabled.
void CArticlePropMark::ReadControls() {
  m_data.check = StateOf(m_check);
  m_data.spade = StateOf(m_spade);
  m_data.heart = StateOf(m_heart);
  m_data.club = StateOf(m_club);
  m_data.diamond = StateOf(m_diamond);
  m_data.deletePlanned = StateOf(m_deletePlanned);
  m_data.unread = StateOf(m_unread);
  m_data.makeNotNew = m_makeNotNew->isChecked();
  m_data.dateTexts = m_dates.Texts();
}

bool CArticlePropMark::OnKillActive() {
  // The check works on m_data, so the controls are read first. Values that fail the check stay in
  // m_data until the next read replaces them.
  ReadControls();
  return Accept(CheckMarkPage(m_data));
}

}  // namespace taruvo

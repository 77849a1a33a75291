// The auto-delete page of the mailbox properties sheet.
#include "ui/controlcenter/CTCCPropAutoDel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "foundation/ui/ControlNames.h"
#include "foundation/ui/QtText.h"
#include "platform/services/UserPrompt.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "ui/controlcenter/MailboxProperties.h"

namespace taruvo {
namespace {

// Shows and edits two sets of auto-delete rules: the registry's common one and those of the
// selected rooms. The constructor builds both groups with the same code and connects them before
// the first Refresh. A user's change goes through Targets straight into the stored rules, with no
// separate apply step. Refresh reads the rules back into the controls, holding m_filling set so
// that the handlers ignore changes made by the program. Fill and Disable rely on that flag being
// set by their caller.
void ShowChoice(QComboBox* combo, std::optional<int> index) { combo->setCurrentIndex(index.value_or(-1)); }

void ShowCheck(QCheckBox* box, std::optional<bool> value) {
  // No value is shown as the partly checked state, apart from a plain yes or no.
  box->setCheckState(!value ? Qt::PartiallyChecked : (*value ? Qt::Checked : Qt::Unchecked));
}

}  // namespace

CTCCPropAutoDel::CTCCPropAutoDel(CTCCPropertySheet& sheet) : CTCCPropertyPage(sheet, kPageId) {
  auto* layout = new QVBoxLayout(this);
  auto* targetRow = new QGridLayout;
  targetRow->addWidget(new QLabel(QStringLiteral("対象"), this), 0, 0);
  m_target = new QLineEdit(this);
  m_target->setObjectName(IdName(kTarget));
  m_target->setReadOnly(true);
  targetRow->addWidget(m_target, 0, 1);
  layout->addLayout(targetRow);
  auto* common = new QGroupBox(QStringLiteral("共通のデフォルト設定"), this);
  auto* commonLayout = new QVBoxLayout(common);
  m_appliesTo = new QLabel(common);
  m_appliesTo->setObjectName(IdName(kAppliesTo));
  commonLayout->addWidget(m_appliesTo);
  layout->addWidget(common);
  // The position in the list decides the control: title and full marking, title and full
  // automatic, title and full days, then the unread box. MakeGroup reads indexes 0 to 6, so a
  // shorter list would be read past its end.
  m_common = MakeGroup(false, {1240, 1241, 1247, 1248, 1459, 1460, 1434});
  auto* own = new QGroupBox(QStringLiteral("上記[対象]固有の設定"), this);
  auto* ownLayout = new QVBoxLayout(own);
  m_ownSwitch = new QCheckBox(QStringLiteral("固有の設定をする"), own);
  m_ownSwitch->setObjectName(IdName(kOwnSwitch));
  m_ownSwitch->setTristate(true);
  ownLayout->addWidget(m_ownSwitch);
  layout->addWidget(own);
  m_own = MakeGroup(true, {1242, 1243, 1245, 1246, 1457, 1458, 1439});
  for (auto [group, box] : {std::pair{&m_common, commonLayout}, std::pair{&m_own, ownLayout}}) {
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("新規アーティクル\nのマーキング"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("自動削除"), this), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("保存日数"), this), 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("タイトルのみ"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("中身あり"), this), 2, 0);
    grid->addWidget(group->titleMarking, 1, 1);
    grid->addWidget(group->titleAuto, 1, 2);
    grid->addWidget(group->titleDays, 1, 3);
    grid->addWidget(group->fullMarking, 2, 1);
    grid->addWidget(group->fullAuto, 2, 2);
    grid->addWidget(group->fullDays, 2, 3);
    // The controls were made as children of the page; adding the grid to the box's layout makes
    // them children of the group box.
    box->addLayout(grid);
    box->addWidget(group->includeUnread);
  }
  layout->addStretch(1);
  Connect(m_common, false);
  Connect(m_own, true);
  // The state the click leaves in the box is not used: a tristate box goes from unchecked to
  // partly checked, which here stands for a mixed selection. ToggleOwnSettings changes the rooms
  // and Refresh then shows their real state.
  connect(m_ownSwitch, &QCheckBox::clicked, this, [this] {
    if (m_filling) return;
    std::vector<CRoomInfo*> rooms = Sheet().Rooms();
    CRoomInfoArray* registry = CurrentRoomRegistry();
    if (registry) ToggleOwnSettings(rooms, registry->commonRule);
    Refresh();
  });
  Refresh();
}

CTCCPropAutoDel::Group CTCCPropAutoDel::MakeGroup(bool, const std::vector<int>& ids) {
  Group g{};
  const auto combo = [this](int id, std::initializer_list<const char*> items) {
    auto* box = new QComboBox(this);
    box->setObjectName(IdName(id));
    for (const char* item : items) box->addItem(QString::fromUtf8(item));
    return box;
  };
  const auto days = [this](int id) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(IdName(id));
    return edit;
  };
  // The item order is part of the data: a marking index is stored in the rule as it is (0 keep, 1
  // delete), and index 1 of the automatic boxes means on.
  g.titleMarking = combo(ids[0], {"○保存", "×削除"});
  g.fullMarking = combo(ids[1], {"○保存", "×削除"});
  g.titleAuto = combo(ids[2], {"しない", "する"});
  g.fullAuto = combo(ids[3], {"しない", "する"});
  g.titleDays = days(ids[4]);
  g.fullDays = days(ids[5]);
  g.includeUnread = new QCheckBox(QStringLiteral("未読も削除"), this);
  g.includeUnread->setObjectName(IdName(ids[6]));
  return g;
}

// The pointers lead into the registry and the rooms themselves, so writing through them changes
// the stored rules. The list is collected anew for each change and should not be kept, since the
// selection can change.
std::vector<AutoDeleteRule*> CTCCPropAutoDel::Targets(bool own) const {
  std::vector<AutoDeleteRule*> rules;
  if (!own) {
    if (CRoomInfoArray* registry = CurrentRoomRegistry()) rules.push_back(&registry->commonRule);
    return rules;
  }
  for (CRoomInfo* room : Sheet().Rooms()) {
    // Rooms without own settings are left out, so an edit in the own group cannot write to their
    // unused rule.
    if (room->ownRule != 0) rules.push_back(&room->rule);
  }
  return rules;
}

void CTCCPropAutoDel::Connect(const Group& group, bool own) {
  const auto marking = [this, own](QComboBox* box, bool title) {
    // The activated signal comes from the user's choice, not from setCurrentIndex, so filling the
    // box does not write to the rules.
    connect(box, &QComboBox::activated, this, [this, own, title](int index) {
      if (m_filling || index < 0) return;
      for (AutoDeleteRule* rule : Targets(own)) (title ? rule->newTitleOnlyMarking : rule->newFullMarking) = index;
    });
  };
  marking(group.titleMarking, true);
  marking(group.fullMarking, false);
  const auto automatic = [this, own](QComboBox* box, bool title) {
    connect(box, &QComboBox::activated, this, [this, own, title](int index) {
      if (m_filling || index < 0) return;
      const std::vector<AutoDeleteRule*> rules = Targets(own);
      SetAutoDelete(rules, title, index == 1);
      // Refills both groups from the stored rules, including whether the days edits are enabled.
      Refresh();
    });
  };
  automatic(group.titleAuto, true);
  automatic(group.fullAuto, false);
  for (const auto& [daysEdit, forTitle] : {std::pair{group.titleDays, true}, std::pair{group.fullDays, false}}) {
    // Plain copies, because a lambda cannot capture structured bindings before C++20.
    QLineEdit* edit = daysEdit;
    const bool title = forTitle;
    // Unlike textEdited, textChanged also fires for setText and clear, so TakeDays needs its
    // m_filling check. Typing 30 stores 3 first and then 30.
    connect(edit, &QLineEdit::textChanged, this,
            [this, own, title](const QString& text) { TakeDays(FromQString(text), own, title); });
  }
  connect(group.includeUnread, &QCheckBox::clicked, this, [this, own](bool checked) {
    if (m_filling) return;
    // A click on a partly checked box makes it checked, so mixed rules all become 1; the Refresh
    // that follows then finds one common value and turns the third state off.
    for (AutoDeleteRule* rule : Targets(own)) rule->includeUnread = checked ? 1 : 0;
    Refresh();
  });
}

void CTCCPropAutoDel::TakeDays(std::u16string_view text, bool own, bool title) {
  // An emptied edit (cleared to type anew) holds no number yet: read as 0
  // days it would let the next automatic deletion take every article.
  if (m_filling || text.empty()) return;
  const std::optional<int16_t> days = ParseDaysText(text);
  if (!days) {
    // The stored value stays and the typed text is kept.
    TellUser(kDaysInvalidMessage, UserPrompt::Kind::Warning);
    return;
  }
  // No Refresh follows: its setText would move the cursor to the end while the user is still
  // typing.
  for (AutoDeleteRule* rule : Targets(own)) (title ? rule->titleOnlyDays : rule->fullDays) = *days;
}

void CTCCPropAutoDel::Fill(const Group& g, const std::vector<AutoDeleteRule*>& rules) {
  // A vector of pointers to mutable rules does not convert to one of const pointers, so the
  // pointers are copied.
  const std::vector<const AutoDeleteRule*> view(rules.begin(), rules.end());
  const AutoDeleteView v = ViewOfRules(view);
  for (QWidget* w : {static_cast<QWidget*>(g.titleMarking), static_cast<QWidget*>(g.fullMarking),
                     static_cast<QWidget*>(g.titleAuto), static_cast<QWidget*>(g.fullAuto),
                     static_cast<QWidget*>(g.includeUnread)}) {
    // Undoes an earlier Disable. The days edits are not in this list because their enabled state
    // comes from the rules below.
    w->setEnabled(true);
  }
  ShowChoice(g.titleMarking, v.titleMarking);
  ShowChoice(g.fullMarking, v.fullMarking);
  ShowChoice(g.titleAuto, v.titleAuto ? std::optional<int>(*v.titleAuto ? 1 : 0) : std::nullopt);
  ShowChoice(g.fullAuto, v.fullAuto ? std::optional<int>(*v.fullAuto ? 1 : 0) : std::nullopt);
  g.titleDays->setEnabled(v.titleDaysEnabled);
  g.fullDays->setEnabled(v.fullDaysEnabled);
  g.titleDays->setText(v.titleDays ? QString::number(*v.titleDays) : QString());
  g.fullDays->setText(v.fullDays ? QString::number(*v.fullDays) : QString());
  // The third state is offered only while there is no single value to show; otherwise a user could
  // click into it.
  g.includeUnread->setTristate(!v.includeUnread.has_value());
  ShowCheck(g.includeUnread, v.includeUnread);
}

void CTCCPropAutoDel::Disable(const Group& g) {
  for (QComboBox* box : {g.titleMarking, g.fullMarking, g.titleAuto, g.fullAuto}) {
    // Index -1 leaves the box blank, so no stale choice shows while the group is off.
    box->setCurrentIndex(-1);
    box->setEnabled(false);
  }
  for (QLineEdit* edit : {g.titleDays, g.fullDays}) {
    edit->clear();
    edit->setEnabled(false);
  }
  g.includeUnread->setCheckState(Qt::Unchecked);
  g.includeUnread->setEnabled(false);
}

void CTCCPropAutoDel::Refresh() {
  // Set before the first control changes and cleared on both ways out. If it stayed set, the
  // handlers would drop the user's edits; if it were not set, filling the days edits would write
  // back into the rules.
  m_filling = true;
  const std::vector<CRoomInfo*> rooms = Sheet().Rooms();
  m_target->setText(ToQString(PropertiesTargetText(rooms)));
  // With no room selected the common group is disabled too, although its rule does not depend on
  // the selection.
  if (rooms.empty() || CurrentRoomRegistry() == nullptr) {
    m_appliesTo->clear();
    Disable(m_common);
    Disable(m_own);
    m_ownSwitch->setCheckState(Qt::Unchecked);
    m_ownSwitch->setEnabled(false);
    m_filling = false;
    return;
  }
  m_appliesTo->setText(QStringLiteral("すべてのメールウィンドウ"));
  Fill(m_common, Targets(false));
  const int own = OwnSettingsState(rooms);
  m_ownSwitch->setEnabled(true);
  m_ownSwitch->setCheckState(own == 1 ? Qt::Checked : (own == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
  // The own group is filled only in state 1. State 2, shown as partly checked, disables it just as
  // the unchecked state does, so a mixed selection must first be switched as a whole.
  if (own == 1) {
    Fill(m_own, Targets(true));
  } else {
    Disable(m_own);
  }
  m_filling = false;
}

}  // namespace taruvo

// The keys page.
#include "options/mailwindow/CTBCKeyDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <algorithm>

#include "appcore/datafiles/OneKeyCommandNames.h"
#include "foundation/ui/ListSelection.h"
#include "foundation/ui/QtText.h"

namespace taruvo {

namespace {

// Edits the command sequences that are bound to keys and their modifiers. A choice in the key list
// or the modifier boxes runs SelectKey, and one in the bound-keys list runs SelectBinding; both
// settle m_key, m_modifiers and m_binding and then call FillSequenceList, which shows the commands
// and updates the buttons. The editing handlers change the stored sequence and the visible list
// together, so that row n stays command n. m_list owns the bindings while m_sorted and m_binding
// merely point at them, so RebuildBindingList has to follow when a binding is added or removed.
bool IsWheelKey(uint8_t virtualKey) { return virtualKey == kOneKeyWheelUp || virtualKey == kOneKeyWheelDown; }

// The bound-keys list's order: characters in character order, then the
// named keys in virtual-key order, then the modifiers.
uint32_t BindingSortKey(const CTBKCustomizeData& binding) {
  // Named keys have no character and take 255 in its place, which puts them behind the characters
  // below 255. Character 65 with modifiers 2 gives 65 * 65536 + 2 = 4259842; a named key with
  // virtual key 33 and no modifiers gives 255 * 65536 + 33 * 256 = 16720128.
  const uint32_t character = binding.m_character != 0 ? binding.m_character : 255;
  const uint32_t virtualKey = binding.m_character != 0 ? 0 : binding.m_virtualKey;
  return character * 65536 + virtualKey * 256 + binding.m_modifiers;
}

QString KeyLine(const OneKeyKey& key) {
  return key.name.empty() ? QString(QChar(key.character)) : ToQString(key.name);
}

}  // namespace

CTBCKeyDialog::CTBCKeyDialog() {
  setObjectName(QStringLiteral("1541"));
  setWindowTitle(QStringLiteral("OneKeyブラウズ"));
}

// Gives 0 both when no key is chosen and when the chosen key is a named one, so callers that must
// tell these apart test HasKey as well.
uint8_t CTBCKeyDialog::KeyCharacter() const { return HasKey() ? OneKeyKeys()[static_cast<size_t>(m_key)].character : 0; }

uint8_t CTBCKeyDialog::KeyVirtualKey() const {
  return HasKey() ? OneKeyKeys()[static_cast<size_t>(m_key)].virtualKey : 0;
}

void CTBCKeyDialog::OnInitDialog() {
  auto* grid = new QGridLayout(this);
  m_keys = MakeNamed<QListWidget>(QStringLiteral("KeyList"));
  m_shift = MakeNamed<QCheckBox>(QStringLiteral("Shift"), QStringLiteral("Shift(&S)"));
  m_ctrl = MakeNamed<QCheckBox>(QStringLiteral("Ctrl"), QStringLiteral("Ctrl(&C)"));
  m_alt = MakeNamed<QCheckBox>(QStringLiteral("Alt"), QStringLiteral("Alt(&Z)"));
  m_keyName = MakeNamed<QLabel>(QStringLiteral("KeyName"));
  m_bound = MakeNamed<QListWidget>(QStringLiteral("BoundList"));
  m_sequence = MakeNamed<QListWidget>(QStringLiteral("SequenceList"));
  m_perPane = MakeNamed<QCheckBox>(QStringLiteral("PerPane"), QStringLiteral("ペイン毎に機能を割り当てる(&Q)"));
  m_commands = MakeNamed<QListWidget>(QStringLiteral("CommandList"));
  // Wide enough for the longest labels ("[テキスト]1行次へスクロール,最後なら...").
  m_commands->setMinimumWidth(280);
  m_panes = new QButtonGroup(this);
  m_panes->setObjectName(QStringLiteral("Pane"));

  // Each list's label gives it its access key.
  const auto label = [](const QString& text, QWidget* buddy) {
    auto* caption = new QLabel(text);
    caption->setBuddy(buddy);
    return caption;
  };
  grid->addWidget(label(QStringLiteral("キーとシフト状態(&K)"), m_keys), 0, 0);
  grid->addWidget(m_keys, 1, 0, 6, 1);
  grid->addWidget(m_shift, 1, 1);
  grid->addWidget(m_ctrl, 2, 1);
  grid->addWidget(m_alt, 3, 1);
  grid->addWidget(m_keyName, 4, 1);
  grid->addWidget(label(QStringLiteral("割り当て済みのキー一覧(&L)"), m_bound), 5, 1);
  grid->addWidget(m_bound, 6, 1);
  grid->addWidget(label(QStringLiteral("割り当てられている機能(&F)"), m_sequence), 0, 2);
  grid->addWidget(m_sequence, 1, 2, 3, 1);
  int column = 3;
  for (const auto& [name, text] : {std::pair{"Up", u"上へ(&U)"}, std::pair{"Down", u"下へ(&D)"},
                                   std::pair{"Remove", u"削除(&E)"}, std::pair{"RemoveAll", u"全削除(&X)"}}) {
    // column runs from 3 to 6 here, which puts the four buttons in rows 1 to 4 of grid column 3.
    grid->addWidget(MakeNamed<QPushButton>(QString::fromLatin1(name), QString::fromUtf16(text)), column - 3 + 1, 3);
    ++column;
  }
  grid->addWidget(m_perPane, 4, 2);
  int pane = 0;
  for (const char16_t* text : {u"タイトル(&T)", u"テキスト(&H)", u"アイコン(&I)"}) {
    auto* button = MakeNamed<QRadioButton>(QStringLiteral("Pane%1").arg(pane), QString::fromUtf16(text));
    // The id is the pane number that CurrentSequence and TogglePerPane test: 1 is the text, 2 the
    // icons and anything else the title.
    m_panes->addButton(button, pane);
    grid->addWidget(button, 5, 2 + pane);
    ++pane;
  }
  grid->addWidget(label(QStringLiteral("機能一覧(&G)"), m_commands), 0, 4);
  grid->addWidget(m_commands, 1, 4, 5, 1);
  auto* assign = MakeNamed<QPushButton>(QStringLiteral("Assign"), QStringLiteral("割当(&B)"));
  grid->addWidget(assign, 6, 4);

  // Rows are added in table order, because m_key and the chosen command row are used directly as
  // indexes into OneKeyKeys and OneKeyCommands. Sorting either list widget would pick the wrong
  // entries.
  for (const OneKeyKey& key : OneKeyKeys()) m_keys->addItem(KeyLine(key));
  for (const OneKeyCommand& command : OneKeyCommands()) m_commands->addItem(ToQString(command.label));
  m_perPane->setChecked(false);
  m_panes->button(0)->setChecked(true);
  for (QAbstractButton* button : m_panes->buttons()) button->setEnabled(false), button->setVisible(false);

  // The signals are connected after the lists are filled, so no handler runs on a half-built page.
  // The boxes use clicked, which setChecked does not send, so the handlers can set them without
  // calling each other.
  connect(m_keys, &QListWidget::itemSelectionChanged, this, [this] { SelectKey(); });
  for (QCheckBox* box : {m_shift, m_ctrl, m_alt}) connect(box, &QCheckBox::clicked, this, [this] { SelectKey(); });
  connect(m_bound, &QListWidget::itemSelectionChanged, this, [this] { SelectBinding(); });
  connect(m_sequence, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(m_commands, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(m_commands, &QListWidget::itemDoubleClicked, this, [this] { AssignCommand(); });
  connect(m_panes, &QButtonGroup::idClicked, this, [this] { FillSequenceList(); });
  connect(m_perPane, &QCheckBox::clicked, this, [this] { TogglePerPane(); });
  connect(assign, &QPushButton::clicked, this, [this] { AssignCommand(); });
  connect(Find<QPushButton>(QStringLiteral("Up")), &QPushButton::clicked, this, [this] { MoveCommand(true); });
  connect(Find<QPushButton>(QStringLiteral("Down")), &QPushButton::clicked, this, [this] { MoveCommand(false); });
  connect(Find<QPushButton>(QStringLiteral("Remove")), &QPushButton::clicked, this, [this] { RemoveCommand(); });
  connect(Find<QPushButton>(QStringLiteral("RemoveAll")), &QPushButton::clicked, this, [this] { RemoveAllCommands(); });
  // The bound list must be built before SelectKey, which looks up the row of the binding it finds
  // in m_sorted.
  RebuildBindingList(nullptr);
  SelectKey();
}

// Finds the binding for the chosen key and modifiers, if there is one, and shows it. Without one
// m_binding stays null, and AssignCommand creates the binding when the first command is assigned.
void CTBCKeyDialog::SelectKey() {
  m_binding = nullptr;
  m_key = SelectedRow(*m_keys);
  const bool named = HasKey() && KeyCharacter() == 0;
  // Shift counts for named keys only, and Alt does not count for the wheel. UpdateButtons clears
  // and disables the same boxes later, so the modifiers have to be masked here already, before the
  // lookup.
  m_modifiers = static_cast<uint8_t>((m_shift->isChecked() && named ? kOneKeyShift : 0) |
                                     (m_ctrl->isChecked() ? kOneKeyCtrl : 0) |
                                     (m_alt->isChecked() && !IsWheelKey(KeyVirtualKey()) ? kOneKeyAlt : 0));
  if (HasKey()) {
    const CTBKCustomizeData* found = named ? m_list.FindKeyBinding(m_modifiers, KeyVirtualKey())
                                           : m_list.FindCharBinding(m_modifiers, KeyCharacter());
    // The page owns its list: the binding found is one of its own.
    m_binding = const_cast<CTBKCustomizeData*>(found);
  }
  // Moving the row would otherwise send itemSelectionChanged and run SelectBinding from inside
  // this method.
  const QSignalBlocker blocker(m_bound);
  if (m_binding != nullptr) {
    // The search relies on m_sorted holding each binding of m_list, which RebuildBindingList
    // provides. Its rows are also the rows of m_bound.
    const auto it = std::find(m_sorted.begin(), m_sorted.end(), m_binding);
    m_bound->setCurrentRow(static_cast<int>(it - m_sorted.begin()));
  } else {
    m_bound->setCurrentRow(-1);
    // A key without a binding starts in common mode. FillSequenceList leaves this box alone when
    // m_binding is null, so it has to be reset here.
    m_perPane->setChecked(false);
    for (QAbstractButton* button : m_panes->buttons()) button->setEnabled(false), button->setVisible(false);
  }
  FillSequenceList();
}

// The reverse of SelectKey: it starts from a binding and sets the key row and the modifier boxes
// to match.
void CTBCKeyDialog::SelectBinding() {
  const int row = SelectedRow(*m_bound);
  if (row < 0 || row >= static_cast<int>(m_sorted.size())) return;
  m_binding = m_sorted[static_cast<size_t>(row)];
  m_modifiers = m_binding->m_modifiers;
  const auto keys = OneKeyKeys();
  for (size_t i = 0; i < keys.size(); ++i) {
    // A character binding is matched by its character alone. A named one is matched by its virtual
    // key, and only against keys without a character, since character keys carry a virtual key
    // field too.
    const bool same = m_binding->m_character != 0 ? keys[i].character == m_binding->m_character
                                                  : keys[i].character == 0 && keys[i].virtualKey == m_binding->m_virtualKey;
    if (!same) continue;
    m_key = static_cast<int>(i);
    // The modifier boxes still show the previous key at this point. Without the blocker SelectKey
    // would run, read those old boxes and replace m_binding with the wrong binding or null.
    const QSignalBlocker blocker(m_keys);
    m_keys->setCurrentRow(m_key);
    break;
  }
  m_shift->setChecked((m_modifiers & kOneKeyShift) != 0);
  m_ctrl->setChecked((m_modifiers & kOneKeyCtrl) != 0);
  m_alt->setChecked((m_modifiers & kOneKeyAlt) != 0);
  FillSequenceList();
}

// Returns the sequence being edited, by reference, and first makes bit 0 of m_flags agree with the
// per-pane box; the other bits stay, so flags 3 become 2 when the box is off. The box therefore
// decides the mode, and FillSequenceList must set it from the binding before calling this.
// m_binding must not be null, and the reference dies with the binding.
std::vector<uint32_t>& CTBCKeyDialog::CurrentSequence() {
  assert(m_binding != nullptr);
  if (!m_perPane->isChecked()) {
    m_binding->m_flags &= static_cast<uint8_t>(~1u);
    return m_binding->m_common;
  }
  m_binding->m_flags |= 1;
  switch (m_panes->checkedId()) {
    case 1: return m_binding->m_text;
    case 2: return m_binding->m_icon;
    default: return m_binding->m_title;
  }
}

void CTBCKeyDialog::FillSequenceList() {
  m_sequence->clear();
  if (HasKey()) {
    m_keyName->setText(ToQString(OneKeyDisplayName(m_modifiers, KeyCharacter(), KeyVirtualKey())));
  } else {
    m_keyName->clear();
  }
  if (m_binding != nullptr) {
    const bool perPane = m_binding->PerPane();
    // This has to come before CurrentSequence, which would otherwise write the box state of the
    // previously shown key into this binding.
    m_perPane->setChecked(perPane);
    for (QAbstractButton* button : m_panes->buttons()) button->setEnabled(perPane), button->setVisible(perPane);
    for (uint32_t code : CurrentSequence()) m_sequence->addItem(ToQString(OneKeyCommandName(code)));
  }
  UpdateButtons();
}

void CTBCKeyDialog::UpdateButtons() {
  const int row = SelectedRow(*m_sequence);
  const int count = m_sequence->count();
  const bool key = HasKey();
  // With three commands, row 0 can move only down, row 2 only up, and row 1 both ways. Without a
  // selected row neither button is enabled.
  Find<QPushButton>(QStringLiteral("Up"))->setEnabled(key && row > 0);
  Find<QPushButton>(QStringLiteral("Down"))->setEnabled(key && row >= 0 && row + 1 < count);
  Find<QPushButton>(QStringLiteral("Remove"))->setEnabled(key && row >= 0);
  Find<QPushButton>(QStringLiteral("RemoveAll"))->setEnabled(key && count > 0);
  Find<QPushButton>(QStringLiteral("Assign"))->setEnabled(key && SelectedRow(*m_commands) >= 0);
  const bool character = key && KeyCharacter() != 0;
  // SelectKey has already left Shift out of m_modifiers for a character key, so clearing the box
  // keeps the display in step with the binding.
  if (character) m_shift->setChecked(false);
  m_shift->setEnabled(!character);
  const bool wheel = key && IsWheelKey(KeyVirtualKey());
  if (wheel) m_alt->setChecked(false);
  m_alt->setEnabled(!wheel);
  MoveFocusFromDisabled();
}

void CTBCKeyDialog::AssignCommand() {
  const int command = SelectedRow(*m_commands);
  if (!HasKey() || command < 0) return;
  if (m_binding == nullptr) {
    // Each binding is a heap object of its own, so the raw pointers in m_sorted and m_binding stay
    // valid when the vector grows.
    m_list.m_bindings.push_back(std::make_unique<CTBKCustomizeData>(m_modifiers, KeyCharacter(), KeyVirtualKey()));
    m_binding = m_list.m_bindings.back().get();
    RebuildBindingList(m_binding);
  }
  const OneKeyCommand& chosen = OneKeyCommands()[static_cast<size_t>(command)];
  // For a new binding this also carries over the mode: if the per-pane box was ticked before the
  // binding existed, the command goes to the checked pane and the flag is set.
  CurrentSequence().push_back(chosen.code);
  m_sequence->addItem(ToQString(chosen.label));
  // Selecting the new last row lets the user move or remove the command at once.
  m_sequence->setCurrentRow(m_sequence->count() - 1);
  UpdateButtons();
}

void CTBCKeyDialog::MoveCommand(bool up) {
  const int row = SelectedRow(*m_sequence);
  if (m_binding == nullptr || row < 0) return;
  std::vector<uint32_t>& sequence = CurrentSequence();
  const int other = up ? row - 1 : row + 1;
  // The first command cannot go up nor the last one down, so both cases leave the list as it is.
  if (other < 0 || other >= static_cast<int>(sequence.size())) return;
  std::swap(sequence[static_cast<size_t>(row)], sequence[static_cast<size_t>(other)]);
  // takeItem hands the item over without deleting it, and insertItem gives it back to the list.
  // The selection does not follow the item, so the row is set again afterwards.
  QListWidgetItem* item = m_sequence->takeItem(row);
  m_sequence->insertItem(other, item);
  m_sequence->setCurrentRow(other);
  UpdateButtons();
}

void CTBCKeyDialog::RemoveCommand() {
  const int row = SelectedRow(*m_sequence);
  if (m_binding == nullptr || row < 0) return;
  std::vector<uint32_t>& sequence = CurrentSequence();
  if (row >= static_cast<int>(sequence.size())) return;
  sequence.erase(sequence.begin() + row);
  // takeItem gives up the ownership of the item, so it must be deleted here.
  delete m_sequence->takeItem(row);
  // This may delete the binding that sequence refers to, so sequence must not be used after it.
  DropEmptyBinding();
  UpdateButtons();
}

void CTBCKeyDialog::RemoveAllCommands() {
  if (m_binding == nullptr) return;
  // In per-pane mode this empties the checked pane only. The binding stays as long as another pane
  // still has commands.
  CurrentSequence().clear();
  m_sequence->clear();
  DropEmptyBinding();
  UpdateButtons();
}

// Removes the current binding once it has no command left in the mode in use, so that the
// bound-keys list shows no key that runs nothing. m_key and the per-pane box stay, and the next
// assignment creates a new binding in the same mode. m_binding must not be null.
void CTBCKeyDialog::DropEmptyBinding() {
  const bool runs = m_perPane->isChecked()
                        ? !(m_binding->m_title.empty() && m_binding->m_text.empty() && m_binding->m_icon.empty())
                        : !m_binding->m_common.empty();
  if (runs) return;
  // Erasing destroys the binding and leaves its pointer behind in m_sorted, so the rebuild below
  // must happen before m_sorted is read again. m_binding is cleared only afterwards because the
  // comparison needs it.
  std::erase_if(m_list.m_bindings, [this](const auto& binding) { return binding.get() == m_binding; });
  m_binding = nullptr;
  RebuildBindingList(nullptr);
}

void CTBCKeyDialog::TogglePerPane() {
  const bool on = m_perPane->isChecked();
  if (m_binding != nullptr) {
    if (on) {
      m_binding->m_flags |= 1;
      // Each pane starts with a copy of the common commands, so the key goes on doing the same in
      // all three until one is edited.
      m_binding->m_title = m_binding->m_text = m_binding->m_icon = m_binding->m_common;
      m_binding->m_common.clear();
    } else {
      const int pane = m_panes->checkedId();
      m_binding->m_flags &= static_cast<uint8_t>(~1u);
      // The sequence of the checked pane becomes the common one and the other two are lost. With
      // pane 1 checked, m_text is kept while m_title and m_icon are dropped.
      m_binding->m_common = pane == 1 ? m_binding->m_text : pane == 2 ? m_binding->m_icon : m_binding->m_title;
      m_binding->m_title.clear(), m_binding->m_text.clear(), m_binding->m_icon.clear();
    }
  } else {
    // FillSequenceList sets the pane buttons only when there is a binding, so without one they
    // have to be switched here.
    for (QAbstractButton* button : m_panes->buttons()) button->setEnabled(on), button->setVisible(on);
  }
  FillSequenceList();
}

// Builds m_sorted and the visible list afresh in the same order, so that a row of m_bound is an
// index into m_sorted. select is the binding to highlight; null matches none and leaves the list
// without a current row.
void CTBCKeyDialog::RebuildBindingList(const CTBKCustomizeData* select) {
  m_sorted.clear();
  for (const auto& binding : m_list.m_bindings) m_sorted.push_back(binding.get());
  std::stable_sort(m_sorted.begin(), m_sorted.end(), [](const CTBKCustomizeData* a, const CTBKCustomizeData* b) {
    return BindingSortKey(*a) < BindingSortKey(*b);
  });
  // Clearing and refilling would otherwise run SelectBinding while the list and m_sorted are out
  // of step.
  const QSignalBlocker blocker(m_bound);
  m_bound->clear();
  int selected = -1;
  for (size_t i = 0; i < m_sorted.size(); ++i) {
    const CTBKCustomizeData& binding = *m_sorted[i];
    m_bound->addItem(ToQString(OneKeyDisplayName(binding.m_modifiers, binding.m_character, binding.m_virtualKey)));
    if (m_sorted[i] == select) selected = static_cast<int>(i);
  }
  m_bound->setCurrentRow(selected);
}

}  // namespace taruvo

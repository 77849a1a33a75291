// The key page.
#include "editor/ui/CTECKeyDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "foundation/ui/ListSelection.h"

namespace taruvo {
namespace {

// Binds commands to combinations of key and modifiers, working through m_model on the page's own
// key map. KeyChosen is the hub: it derives m_key, m_modifiers and m_binding from the controls,
// then refreshes both binding lists and the buttons. Choosing a bound key sets the key row and
// modifier boxes and ends in KeyChosen too. The editing methods change the model first and the
// lists afterwards. m_binding points at a binding owned elsewhere, so it must be cleared once that
// binding is removed, and m_filling keeps selection changes made by code from being taken as the
// user's.
QPushButton* KeyPageButton(QWidget* page, int id, const char* label) {
  auto* button = MakePageControl<QPushButton>(page, id);
  button->setText(QString::fromUtf8(label));
  return button;
}

}  // namespace

CTECKeyDialog::CTECKeyDialog(QWidget* parent) : EditorSettingsPage(parent) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("キーカスタマイズ"));
  auto* grid = new QGridLayout(this);
  auto* keysLabel = new QLabel(QStringLiteral("キーとシフト状態(&K)"), this);
  grid->addWidget(keysLabel, 0, 0);
  m_keys = MakePageControl<QListWidget>(this, 842);
  keysLabel->setBuddy(m_keys);
  grid->addWidget(m_keys, 1, 0, 4, 1);
  const std::pair<int, const char*> checks[] = {{1002, "Shift(&S)"}, {1003, "Ctrl(&C)"}, {1004, "Alt(&T)"}};
  int row = 5;
  for (const auto& [id, label] : checks) {
    auto* box = MakePageControl<QCheckBox>(this, id);
    box->setText(QString::fromUtf8(label));
    grid->addWidget(box, row++, 0);
    // The modifiers are part of the combination, so a toggle looks up a different binding just as
    // a new key row does.
    connect(box, &QCheckBox::toggled, this, [this] { KeyChosen(); });
  }
  auto* boundLabel = new QLabel(QStringLiteral("割り当て済みのキー一覧(&L)"), this);
  grid->addWidget(boundLabel, 8, 0);
  m_bound = MakePageControl<QListWidget>(this, 1005);
  boundLabel->setBuddy(m_bound);
  grid->addWidget(m_bound, 9, 0, 3, 1);
  m_current = MakePageControl<QLabel>(this, 1015);
  grid->addWidget(m_current, 0, 1);
  auto* commandsLabel = new QLabel(QStringLiteral("割り当てられている機能(&F)"), this);
  grid->addWidget(commandsLabel, 1, 1);
  m_commands = MakePageControl<QListWidget>(this, 1006);
  commandsLabel->setBuddy(m_commands);
  grid->addWidget(m_commands, 2, 1, 3, 1);
  auto* up = KeyPageButton(this, 151, "上へ(&U)");
  auto* down = KeyPageButton(this, 152, "下へ(&D)");
  auto* remove = KeyPageButton(this, 379, "削除(&E)");
  auto* removeAll = KeyPageButton(this, 1010, "全削除(&X)");
  grid->addWidget(up, 5, 1);
  grid->addWidget(down, 6, 1);
  grid->addWidget(remove, 7, 1);
  grid->addWidget(removeAll, 8, 1);
  auto* allLabel = new QLabel(QStringLiteral("割り当てる機能(&G)"), this);
  grid->addWidget(allLabel, 0, 2);
  m_all = MakePageControl<QListWidget>(this, 1011);
  allLabel->setBuddy(m_all);
  grid->addWidget(m_all, 1, 2, 10, 1);
  auto* assign = KeyPageButton(this, 847, "割当(&B)");
  grid->addWidget(assign, 11, 2);

  // Each list goes by its selected line, never by its cursor alone: tabbing
  // into a list puts the cursor on a line nobody chose.
  connect(m_keys, &QListWidget::itemSelectionChanged, this, [this] { KeyChosen(); });
  connect(m_bound, &QListWidget::itemSelectionChanged, this, [this] { BindingRowChosen(); });
  connect(m_commands, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(m_all, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(m_all, &QListWidget::itemDoubleClicked, this, [this] { AssignSelected(); });
  connect(assign, &QPushButton::clicked, this, [this] { AssignSelected(); });
  connect(up, &QPushButton::clicked, this, [this] { MoveSelected(true); });
  connect(down, &QPushButton::clicked, this, [this] { MoveSelected(false); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(removeAll, &QPushButton::clicked, this, [this] { RemoveAllCommands(); });
}

void CTECKeyDialog::OnInitDialog() {
  // Clearing and filling can emit selection signals, and the guard stops KeyChosen from running on
  // a half-filled list.
  m_filling = true;
  m_keys->clear();
  for (const KeyPageModel::Key& key : KeyPageModel::Keys()) m_keys->addItem(QString::fromStdU16String(key.name));
  m_keys->setCurrentRow(-1);
  m_all->clear();
  for (uint16_t code : KeyPageModel::CommandCodes()) {
    m_all->addItem(QString::fromStdU16String(KeyPageModel::CommandLabel(code)));
  }
  m_filling = false;
  FillBoundKeys();
  // Runs after the guard is off, as it would otherwise return at once and leave the state of the
  // previous filling.
  KeyChosen();
}

uint8_t CTECKeyDialog::Modifiers() const {
  uint8_t modifiers = 0;
  if (Check(1002)->isChecked()) modifiers |= kKeyShift;
  if (Check(1003)->isChecked()) modifiers |= kKeyCtrl;
  if (Check(1004)->isChecked()) modifiers |= kKeyAlt;
  return modifiers;
}

void CTECKeyDialog::FillBoundKeys() {
  // The guard is a plain flag, not a count: this method leaves it false, so calling it inside a
  // longer guarded stretch would end that guard early.
  m_filling = true;
  m_bound->clear();
  int selected = -1;
  const auto sorted = m_model.SortedBindings();
  for (size_t i = 0; i < sorted.size(); ++i) {
    m_bound->addItem(QString::fromStdU16String(KeyPageModel::BindingName(sorted[i]->m_modifiers, sorted[i]->m_key)));
    // The selection is found again by the binding's address, since its row can shift when bindings
    // come or go. With no match, -1 leaves no row selected.
    if (sorted[i] == m_binding) selected = static_cast<int>(i);
  }
  m_bound->setCurrentRow(selected);
  m_filling = false;
}

void CTECKeyDialog::FillCommands() {
  // This list is filled without the guard, so a selection change here can run UpdateButtons, which
  // reads m_binding. The pointer must therefore already be null or current.
  m_commands->clear();
  if (m_binding == nullptr) return;
  for (uint16_t code : m_binding->m_commands) {
    m_commands->addItem(QString::fromStdU16String(KeyPageModel::CommandLabel(code)));
  }
}

void CTECKeyDialog::KeyChosen() {
  if (m_filling) return;
  const int row = SelectedRow(*m_keys);
  // OnInitDialog adds the rows in the order of Keys(), so a row is also an index there. Code 0
  // stands for no key chosen.
  m_key = row >= 0 ? KeyPageModel::Keys()[static_cast<size_t>(row)].code : 0;
  m_modifiers = Modifiers();
  // A null binding with a nonzero key means that the combination has nothing assigned yet.
  m_binding = m_key != 0 ? m_model.Find(m_modifiers, m_key) : nullptr;
  m_current->setText(m_key != 0 ? QString::fromStdU16String(KeyPageModel::BindingName(m_modifiers, m_key))
                                : QString());
  FillBoundKeys();
  FillCommands();
  UpdateButtons();
}

void CTECKeyDialog::BindingRowChosen() {
  if (m_filling) return;
  const int row = SelectedRow(*m_bound);
  const auto sorted = m_model.SortedBindings();
  // Rows match SortedBindings() because FillBoundKeys adds them in that order. Losing the
  // selection changes nothing.
  if (row < 0 || static_cast<size_t>(row) >= sorted.size()) return;
  const CTediKeyCustomizeData* binding = sorted[static_cast<size_t>(row)];
  // Without the guard each box would run KeyChosen on a half-set combination. Going from Shift to
  // Ctrl, for example, would first look up the old key with no modifier.
  m_filling = true;
  Check(1002)->setChecked((binding->m_modifiers & kKeyShift) != 0);
  Check(1003)->setChecked((binding->m_modifiers & kKeyCtrl) != 0);
  Check(1004)->setChecked((binding->m_modifiers & kKeyAlt) != 0);
  // A key missing from Keys() leaves -1, and KeyChosen then ends with no key chosen.
  int keyRow = -1;
  const auto& keys = KeyPageModel::Keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i].code == binding->m_key) keyRow = static_cast<int>(i);
  }
  m_keys->setCurrentRow(keyRow);
  m_filling = false;
  KeyChosen();
}

void CTECKeyDialog::UpdateButtons() {
  const bool keyChosen = m_key != 0;
  const int selected = SelectedRow(*m_commands);
  const int count = m_commands->count();
  // With three commands, row 0 can only go down (0 + 1 < 3) and row 2 only up (2 + 1 < 3 fails).
  // Without a key all five buttons are off.
  const std::pair<int, bool> states[] = {
      {151, keyChosen && selected > 0},
      {152, keyChosen && selected >= 0 && selected + 1 < count},
      {379, keyChosen && selected >= 0},
      {1010, keyChosen && m_binding != nullptr && !m_binding->m_commands.empty()},
      {847, keyChosen && SelectedRow(*m_all) >= 0},
  };
  for (const auto& [id, enabled] : states) {
    QWidget* button = findChild<QWidget*>(QString::number(id));
    // The focus leaves a button that goes grey.
    if (!enabled && button->hasFocus()) focusNextChild();
    button->setEnabled(enabled);
  }
}

void CTECKeyDialog::AssignSelected() {
  const int command = SelectedRow(*m_all);
  if (m_key == 0 || command < 0) return;
  // Read before Assign overwrites m_binding. Only a combination that had no binding adds a row to
  // the bound list.
  const bool fresh = m_binding == nullptr;
  m_binding = &m_model.Assign(m_modifiers, m_key, KeyPageModel::CommandCodes()[static_cast<size_t>(command)]);
  if (fresh) FillBoundKeys();
  FillCommands();
  m_commands->setCurrentRow(m_commands->count() - 1);
  UpdateButtons();
}

void CTECKeyDialog::MoveSelected(bool up) {
  const int row = SelectedRow(*m_commands);
  // The tests run left to right, so Move gets only an existing binding and a selected row. When it
  // returns false the lists stay untouched.
  if (m_binding == nullptr || row < 0 || !m_model.Move(*m_binding, static_cast<size_t>(row), up)) return;
  FillCommands();
  // Refilling drops the selection, so it is set again on the moved command: row 2 moved up is
  // selected as row 1, ready for another press.
  m_commands->setCurrentRow(up ? row - 1 : row + 1);
  UpdateButtons();
}

void CTECKeyDialog::RemoveSelected() {
  const int row = SelectedRow(*m_commands);
  if (m_binding == nullptr || row < 0) return;
  // A true result is taken to mean that the binding itself is gone, so the pointer is cleared
  // before the lists are refilled. Otherwise only the command list changes.
  if (m_model.Remove(*m_binding, static_cast<size_t>(row))) {
    m_binding = nullptr;
    FillBoundKeys();
  }
  FillCommands();
  UpdateButtons();
}

void CTECKeyDialog::RemoveAllCommands() {
  if (m_binding == nullptr) return;
  // Has to be settled before FillCommands, which reads the commands through m_binding.
  if (m_model.RemoveAll(*m_binding)) m_binding = nullptr;
  FillBoundKeys();
  FillCommands();
  UpdateButtons();
}

}  // namespace taruvo

// The attach-files dialog.
#include "compose/ui/CAttachFilesDialog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "compose/forward/CFwdAttachedFileData.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/ui/ToDoPageRules.h"
#include "foundation/files/DialogFolders.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/ControlFillers.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/DialogStartFolder.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/ShellOpen.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Shows a reservation's attachments and edits them in m_choice, a working copy that reaches the
// reservation only in accept. Rows of the list widget and entries of m_choice.files correspond by
// index, so adding, removing and moving must change both alike. Handlers change the choice and
// then call UpdateControls, which derives the state of the buttons and size fields. With a
// container the reservation is known only by its id and looked up under the lock at the start and
// at OK; without one the dialog works on the item it was given.
QPushButton* AttachButton(const QString& text, const char* name) {
  auto* button = new QPushButton(text);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  return button;
}

QStringList PickWithFileDialog(QWidget* parent, bool several, const QString& folder) {
  const QString filter = QStringLiteral("すべてのファイル (*)");
  if (several) return QFileDialog::getOpenFileNames(parent, QString(), folder, filter);
  // A cancelled dialog returns an empty string; turning it into an empty list gives OnAdd a single
  // sign of cancelling for both kinds of picking.
  const QString one = QFileDialog::getOpenFileName(parent, QString(), folder, filter);
  return one.isEmpty() ? QStringList() : QStringList{one};
}

}  // namespace

// m_item is set only when there is no container. A listed item may be deleted while the dialog is
// open, so no pointer to it is kept, only its id.
CAttachFilesDialog::CAttachFilesDialog(CSendMailToDoItem& item, CToDoListContainer* container, AppSettings& settings,
                                       std::filesystem::path upload, QWidget* parent)
    : QDialog(parent),
      m_item(container ? nullptr : &item),
      m_container(container),
      m_itemId(item.ItemId()),
      m_settings(settings),
      m_upload(std::move(upload)),
      m_lastFolder(DialogStartFolder(kFolderAttachFiles)) {
  setObjectName(QString::number(kDialogId));
  setWindowTitle(QStringLiteral("添付ファイル"));
  if (m_container) {
    CToDoListHandle handle(*m_container);
    // If the item is already gone, the choice stays empty and unsplit, and accept tells the user.
    if (const auto* listed = dynamic_cast<const CSendMailToDoItem*>(LockToDoList(handle).FindById(m_itemId))) {
      m_choice = AttachFilesChoice::FromItem(*listed, m_settings);
    }
  } else {
    m_choice = AttachFilesChoice::FromItem(item, m_settings);
  }
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("添付するファイル(&F)"));
  m_list = new QListWidget;
  m_list->setObjectName(QStringLiteral("files"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  label->setBuddy(m_list);
  layout->addWidget(label);
  auto* grid = new QGridLayout;
  grid->addWidget(m_list, 0, 0, 6, 1);
  auto* add = AttachButton(QStringLiteral("追加(&A)"), "add");
  auto* addSeveral = AttachButton(QStringLiteral("複数追加(&B)"), "addSeveral");
  m_remove = AttachButton(QStringLiteral("削除(&E)"), "remove");
  m_up = AttachButton(QStringLiteral("上へ(&U)"), "up");
  m_down = AttachButton(QStringLiteral("下へ(&D)"), "down");
  m_open = AttachButton(QStringLiteral("開く(&O)"), "open");
  int row = 0;
  for (QPushButton* button : {add, addSeveral, m_remove, m_up, m_down, m_open}) grid->addWidget(button, row++, 1);
  layout->addLayout(grid);
  layout->addWidget(new QLabel(QStringLiteral("注意：送信が終わるまで、上で指定したファイルはそのパス名の場所に置いたままにしておいてください。")));
  auto* estimateRow = new QHBoxLayout;
  estimateRow->addWidget(new QLabel(QStringLiteral("メールに加わるサイズ概算: ")));
  m_estimate = new QLabel(QStringLiteral("0KB"));
  m_estimate->setObjectName(QStringLiteral("estimate"));
  estimateRow->addWidget(m_estimate, 1);
  layout->addLayout(estimateRow);
  auto* splitRow = new QHBoxLayout;
  m_split = new QCheckBox(QStringLiteral("分割(&P) (非推奨)"));
  m_split->setObjectName(QStringLiteral("split"));
  m_size = new QLineEdit;
  m_size->setObjectName(QStringLiteral("fragmentSize"));
  m_sizeLabel = new QLabel(QStringLiteral("Kバイトの断片に分割して送る"));
  m_sizeLabel->setObjectName(QStringLiteral("fragmentLabel"));
  splitRow->addWidget(m_split);
  splitRow->addWidget(m_size);
  splitRow->addWidget(m_sizeLabel, 1);
  layout->addLayout(splitRow);
  layout->addWidget(new DialogButtonRow(this, kHelpId, &CAttachFilesDialog::helpRequested));

  // The rows, the check box and the size are filled in before the signals are connected, so these
  // first values do not run the handlers. The UpdateControls call at the end sets everything once.
  for (const std::u16string& path : m_choice.files) AddLine(path);
  (void)FitListHorizontalExtent(*m_list);
  m_split->setChecked(m_choice.split);
  m_size->setText(ToQString(m_choice.sizeText));
  // Picking goes through this member, so it can be replaced after construction; OnAdd treats an
  // empty function as nothing chosen.
  pickFiles = [this](bool several, const QString& folder) { return PickWithFileDialog(this, several, folder); };
  connect(add, &QPushButton::clicked, this, [this] { OnAdd(false); });
  connect(addSeveral, &QPushButton::clicked, this, [this] { OnAdd(true); });
  connect(m_remove, &QPushButton::clicked, this, [this] { OnRemove(); });
  connect(m_up, &QPushButton::clicked, this, [this] { OnMove(false); });
  connect(m_down, &QPushButton::clicked, this, [this] { OnMove(true); });
  connect(m_open, &QPushButton::clicked, this, [this] { OnOpen(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OnOpen(); });
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(false); });
  connect(m_split, &QCheckBox::toggled, this, [this](bool on) {
    m_choice.split = on;
    UpdateControls(false);
  });
  // The choice follows every edit, so accept can validate m_choice without reading the widgets.
  connect(m_size, &QLineEdit::textChanged, this, [this](const QString& text) { m_choice.sizeText = FromQString(text); });
  UpdateControls(true);
}

void CAttachFilesDialog::AddLine(const std::u16string& path) {
  CFwdAttachedFileData record;
  // A forwarded file is shown by its recorded name, while m_choice.files keeps the path. The text
  // of a row therefore must not be used to find the file.
  const bool named = record.Load(PathFromWide(path), m_upload) && !record.displayName.empty();
  m_list->addItem(ToQString(named ? record.displayName : path));
}

std::vector<int> CAttachFilesDialog::SelectedLines() const {
  std::vector<int> lines;
  // The indices come out in ascending order, which OnRemove relies on.
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->isSelected()) lines.push_back(i);
  }
  return lines;
}

// Pass true only when the set of files has changed: the estimate asks for the size of every file
// and may load its forwarding record. Selecting, moving and toggling the split leave the total as
// it is.
void CAttachFilesDialog::UpdateControls(bool estimate) {
  // Read before anything is disabled, because Qt moves the focus away from a widget that becomes
  // disabled.
  QWidget* focused = focusWidget();
  const std::vector<int> selected = SelectedLines();
  m_open->setEnabled(!selected.empty());
  m_remove->setEnabled(!selected.empty());
  m_up->setEnabled(selected.size() == 1 && selected.front() > 0);
  m_down->setEnabled(selected.size() == 1 && selected.front() + 1 < m_list->count());
  if (estimate) m_estimate->setText(ToQString(EstimateText(EstimateAttachmentBytes(m_choice.files, m_upload))));
  m_size->setEnabled(m_choice.split);
  m_size->setVisible(m_choice.split);
  m_sizeLabel->setEnabled(m_choice.split);
  m_sizeLabel->setVisible(m_choice.split);
  // This happens, for example, when removing the last file disables the Remove button that was
  // just pressed. The dialog then takes the focus itself.
  if (focused && !focused->isEnabled()) setFocus();
}

void CAttachFilesDialog::OnAdd(bool several) {
  QStringList chosen = pickFiles ? pickFiles(several, m_lastFolder) : QStringList();
  if (chosen.isEmpty()) return;
  // The chosen files are put in order by path, ignoring case, before they are appended; files
  // already in the list keep their places.
  if (several) {
    std::sort(chosen.begin(), chosen.end(),
              [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  }
  for (const QString& path : chosen) {
    m_choice.files.push_back(FromQString(path));
    // The row is added right after its path, which keeps both sequences aligned.
    AddLine(m_choice.files.back());
  }
  (void)FitListHorizontalExtent(*m_list);
  const std::filesystem::path last = PathFromWide(FromQString(chosen.back()));
  // The next pick starts in the folder of the last file added, which after sorting need not be the
  // last one clicked.
  m_lastFolder = ToQString(WideFromPath(last.parent_path()));
  UpdateControls(true);
}

void CAttachFilesDialog::OnRemove() {
  const std::vector<int> selected = SelectedLines();
  // Goes from the last row to the first so that the remaining indices stay valid: with rows 1 and
  // 3 selected, removing 1 first would turn 3 into 2.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
    // takeItem gives up ownership, so the row has to be deleted here. A selection signal sent at
    // this point finds the list and the files out of step, which does no harm because
    // UpdateControls(false) does not read m_choice.files.
    delete m_list->takeItem(*it);
    m_choice.files.erase(m_choice.files.begin() + *it);
  }
  UpdateControls(true);
}

void CAttachFilesDialog::OnMove(bool down) {
  const std::vector<int> selected = SelectedLines();
  if (selected.size() != 1) return;
  const int from = selected.front();
  const int to = down ? from + 1 : from - 1;
  // The range is checked here as well, so the move does not depend on the buttons having been
  // disabled in time.
  if (to < 0 || to >= m_list->count()) return;
  std::swap(m_choice.files[static_cast<size_t>(from)], m_choice.files[static_cast<size_t>(to)]);
  QListWidgetItem* line = m_list->takeItem(from);
  // The same row object goes back in, so its text need not be built again from the forwarding
  // record.
  m_list->insertItem(to, line);
  // Taking a row out can leave a neighbour selected. Exactly the moved row must be selected
  // afterwards, or the next press of the button would do nothing.
  m_list->clearSelection();
  m_list->setCurrentRow(to);
  line->setSelected(true);
  UpdateControls(false);
}

void CAttachFilesDialog::OnOpen() {
  // Files are opened by their stored path, in list order, whatever name the row shows.
  for (const int line : SelectedLines()) {
    (void)OpenFileWithShell(false, m_choice.files[static_cast<size_t>(line)], ShellOpenSettings{showOpenErrors});
  }
}

void CAttachFilesDialog::accept() {
  // OK starts by taking back the sending choices, so a refused size leaves
  // neither a plain encoding nor splitting switched on.
  m_settings.MailEncoding = 0;
  m_settings.MimeMailFragment = 0;
  const std::optional<uint32_t> size = m_choice.Validate();
  // The dialog stays open with the size edit focused, and the reservation has not been touched
  // yet.
  if (!size) {
    TellUser(kFragmentSizeMessage, UserPrompt::Kind::Warning);
    m_size->setFocus();
    return;
  }
  if (m_container) {
    CToDoListHandle handle(*m_container);
    // Looked up anew, because the item may have been deleted since the dialog opened; the pointer
    // is used only while the handle is held.
    auto* listed = dynamic_cast<CSendMailToDoItem*>(LockToDoList(handle).FindById(m_itemId));
    if (listed == nullptr) {
      TellUser(kAttachItemGoneMessage, UserPrompt::Kind::Warning);
      // There is nothing left to edit, so the dialog closes as cancelled.
      QDialog::reject();
      return;
    }
    // Sending works on copies of the taken items, so a change made now could miss the mail being
    // sent. The dialog stays open and keeps the user's choices for another try.
    if (TakenByAccess(*listed)) {
      TellUser(kAttachItemBusyMessage, UserPrompt::Kind::Warning);
      return;
    }
    m_choice.StoreInto(*listed, *size);
  } else {
    m_choice.StoreInto(*m_item, *size);
  }
  // Comes after the reservation has been stored, so the early returns above leave the remembered
  // fragment size as it was.
  m_choice.StoreSettings(m_settings, *size);
  QDialog::accept();
}

}  // namespace taruvo

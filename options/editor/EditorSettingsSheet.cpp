// The editor settings sheet.
#include "options/editor/EditorSettingsSheet.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "appcore/settings/FontColorRows.h"
#include "editor/CTediKeyCustomizeList.h"
#include "editor/EditorSettingsPages.h"
#include "editor/ui/CTECFormDialog.h"
#include "editor/ui/CTECInputDialog.h"
#include "editor/ui/CTECKeyDialog.h"
#include "editor/ui/CTECViewDialog.h"
#include "editor/ui/EditorSettingsPage.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/DialogButtonRow.h"
#include "foundation/ui/TabPageKeys.h"
#include "options/fonts/CFontColorDialog.h"
#include "ui/reading/CLowerView.h"

namespace taruvo {
// Edits the built-in editor's settings and key map in five tabs and takes the changes over on OK.
// LoadPages fills four of the pages from the settings, while the font page works on m_work.
// PageChosen checks a page before it is left; accept has StorePages check the four pages again and
// write everything back, then signals the change. m_turning marks tab turns made by the sheet
// itself, and m_current is the page to ask next.
EditorSettingsSheet::EditorSettingsSheet(AppSettings& settings, CTediKeyCustomizeList& keys, QWidget* parent,
                                         const std::filesystem::path& dataFolder)
    : QDialog(parent), m_settings(settings), m_keyMap(keys), m_work(std::make_unique<AppSettings>(settings)) {
  setObjectName(QStringLiteral("editorSheet"));
  setWindowTitle(QString::fromStdU16String(std::u16string(kTitle)));
  auto* layout = new QVBoxLayout(this);
  m_tabs = new QTabWidget(this);
  m_view = new CTECViewDialog(m_tabs);
  m_font = new CFontColorDialog(EditorFontColorRows(*m_work), dataFolder, {}, m_tabs);
  // This is a property page without a PropertySheet around it here, so the sheet has it
  // initialised itself.
  m_font->EnsureInitialised();
  m_input = new CTECInputDialog(m_tabs);
  m_keys = new CTECKeyDialog(m_tabs);
  m_form = new CTECFormDialog(&CLowerView::SharedFontPool(), m_tabs);
  for (QWidget* page : {static_cast<QWidget*>(m_view), static_cast<QWidget*>(m_font), static_cast<QWidget*>(m_input),
                        static_cast<QWidget*>(m_keys), static_cast<QWidget*>(m_form)}) {
    // The tab order must match PageIndex, since SetActivePage hands its index straight to the tab
    // widget.
    m_tabs->addTab(page, page->windowTitle());
  }
  layout->addWidget(m_tabs);
  layout->addWidget(new DialogButtonRow(this));
  LoadPages();
  // Set before the signal is connected, and both come after the tabs are added, because adding the
  // first tab already emits currentChanged.
  m_current = m_tabs->currentIndex();
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) { PageChosen(index); });
}

EditorSettingsSheet::~EditorSettingsSheet() = default;

void EditorSettingsSheet::SetActivePage(int index) {
  // The page to open at, before anything was typed: nothing to ask.
  m_turning = true;
  m_tabs->setCurrentIndex(index);
  m_turning = false;
  // Read back instead of copied from index, because the tab widget ignores an index it does not
  // have.
  m_current = m_tabs->currentIndex();
}

// The signal arrives when the tab has already turned, so the old page is brought back, asked, and
// left only if it agrees. From 0 to 2: the tabs go back to 0, and then on to 2 if OnKillActive
// returns true; otherwise both the tab and m_current stay at 0. The turns made here emit the
// signal again, and m_turning ends those nested calls at once.
void EditorSettingsSheet::PageChosen(int index) {
  if (m_turning || index == m_current || index < 0) return;
  const int left = m_current;
  // The page being left is in front while it is asked.
  m_turning = true;
  m_tabs->setCurrentIndex(left);
  m_turning = false;
  auto* page = qobject_cast<EditorSettingsPage*>(m_tabs->widget(left));
  // A page that is not an EditorSettingsPage gives null in the cast and is left without being
  // asked.
  if (page != nullptr && !page->OnKillActive()) return;
  m_current = index;
  m_turning = true;
  m_tabs->setCurrentIndex(index);
  m_turning = false;
}

void EditorSettingsSheet::keyPressEvent(QKeyEvent* event) {
  if (TurnTabPageByKey(*m_tabs, *event)) return;
  QDialog::keyPressEvent(event);
}

// Each page's members are set first and shown afterwards, by DoDataExchange(false) or
// OnInitDialog; the other way round the controls would show old values.
void EditorSettingsSheet::LoadPages() {
  const AppSettings& s = m_settings;
  m_view->showLinks = s.MesEditClickable;
  m_view->showStatusBar = s.MesEditShowStatusBar;
  m_view->showLineEnds = s.MesEditShowNewline;
  // Only the bit of value 4 counts: 4 and 6 give 1, while 2 gives 0.
  m_view->markJis90 = (s.MesEditCheck2 & 4) != 0 ? 1 : 0;
  m_view->openAtLastPosition = s.MesEditSize;
  m_view->DoDataExchange(false);

  m_input->dragAndDrop = s.MesEditDragAndDrop;
  m_input->interval = s.MesEditAutoBackupDuration;
  m_input->autoSave = s.MesEditAutoBackup;
  const WheelChoice wheel = SplitWheelSetting(s.MesEditWheelSetting);
  m_input->wheelUnit = wheel.unit;
  m_input->wheelAmount = wheel.amount;
  m_input->halfPageScroll = s.MesEditHalfPageScroll;
  m_input->rightClick = s.MesEditRClick2;
  m_input->tabSetting = s.MesEditTab;
  m_input->caretStart = s.MesEditInitCurPos;
  m_input->OnInitDialog();

  // The page edits its own copy of the key map; m_keyMap changes only in StorePages.
  m_keys->KeyMap().Copy(m_keyMap);
  m_keys->OnInitDialog();

  m_form->badForBegin = s.MesEditBadForBegin;
  m_form->badForEnd = s.MesEditBadForEnd;
  m_form->columns = s.MesEditColumns;
  m_form->margin = s.MesEditExtraColumns;
  m_form->noWrapLinks = s.MesEditNoWrapClickableString;
  m_form->DoDataExchange(false);
}

// All four pages are checked before the first value is written, so a refusal leaves the settings,
// the key map and breakCharacters untouched.
bool EditorSettingsSheet::StorePages(bool& breakCharacters) {
  for (EditorSettingsPage* page : {static_cast<EditorSettingsPage*>(m_view), static_cast<EditorSettingsPage*>(m_input),
                                   static_cast<EditorSettingsPage*>(m_keys), static_cast<EditorSettingsPage*>(m_form)}) {
    if (!page->OnKillActive()) {
      // Keeps PageChosen from asking the page that is now in front. It also skips the update of
      // m_current, which is therefore done here.
      m_turning = true;
      m_tabs->setCurrentWidget(page);
      m_turning = false;
      m_current = m_tabs->currentIndex();
      return false;
    }
  }
  AppSettings& s = m_settings;
  s.MesEditClickable = m_view->showLinks;
  s.MesEditShowStatusBar = m_view->showStatusBar;
  s.MesEditShowNewline = m_view->showLineEnds;
  s.MesEditCheck2 = m_view->markJis90 != 0 ? 4 : 0;
  s.MesEditSize = m_view->openAtLastPosition;
  s.MesEditDragAndDrop = m_input->dragAndDrop;
  s.MesEditAutoBackupDuration = m_input->interval;
  s.MesEditAutoBackup = m_input->autoSave;
  s.MesEditWheelSetting = JoinWheelSetting({m_input->wheelAmount, m_input->wheelUnit});
  s.MesEditHalfPageScroll = m_input->halfPageScroll;
  s.MesEditRClick2 = m_input->rightClick;
  s.MesEditTab = m_input->tabSetting;
  s.MesEditInitCurPos = m_input->caretStart;
  m_keyMap.Copy(m_keys->KeyMap());
  // Has to come before the two assignments below; after them the old and new sets would be equal
  // and the result false.
  breakCharacters = s.MesEditBadForBegin != m_form->badForBegin || s.MesEditBadForEnd != m_form->badForEnd;
  s.MesEditBadForBegin = m_form->badForBegin;
  s.MesEditBadForEnd = m_form->badForEnd;
  s.MesEditColumns = m_form->columns;
  s.MesEditExtraColumns = m_form->margin;
  s.MesEditNoWrapClickableString = m_form->noWrapLinks;
  // Only these keys are taken from m_work. Copying it whole would bring back the values from when
  // the sheet was built and undo what was stored above.
  s.MesEditFont = m_work->MesEditFont;
  s.MesEditSpacing = m_work->MesEditSpacing;
  s.MesEditColor = m_work->MesEditColor;
  s.MesEditSelectionColor = m_work->MesEditSelectionColor;
  s.MesChkColor = m_work->MesChkColor;
  s.MesEditClickableColor = m_work->MesEditClickableColor;
  s.MesEditIncludedColor = m_work->MesEditIncludedColor;
  return true;
}

void EditorSettingsSheet::accept() {
  bool breakCharacters = false;
  // After a refusal the dialog stays open, with the refusing page in front.
  if (!StorePages(breakCharacters)) return;
  QDialog::accept();
  // Emitted last, so that receivers find the new settings stored and the dialog already closed.
  emit settingsApplied(breakCharacters);
}

}  // namespace taruvo

#include "ui/reading/CHeaderViewerWnd.h"

#include <QCloseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "appcore/settings/SettingsFile.h"
#include "codec/header/HeaderViewerText.h"
#include "foundation/settings/AppSettings.h"
#include "foundation/ui/CFontPool.h"
#include "foundation/ui/QtText.h"
#include "foundation/ui/WindowPlacement.h"
#include "platform/services/ProcessService.h"
#include "ui/reading/CLowerView.h"
#include "ui/settings/SettingsPlacementForm.h"

namespace taruvo {

namespace {

const QFont* g_viewerFont = nullptr;

// Until the program installs its settings the viewer keeps its own defaults.
ProcessService<AppSettings>& ViewerSettingsSlot() {
  static AppSettings own = [] {
    AppSettings s;
    ResetSettings(s);
    return s;
  }();
  static ProcessService<AppSettings> slot(own);
  return slot;
}

AppSettings& ViewerSettingsOf() { return ViewerSettingsSlot().Current(); }

std::vector<CHeaderViewerWnd*>& OpenViewerList() {
  static std::vector<CHeaderViewerWnd*> viewers;
  return viewers;
}

}  // namespace

void CHeaderViewerWnd::InstallSettings(AppSettings* settings) { (void)ViewerSettingsSlot().Install(settings); }

const std::vector<CHeaderViewerWnd*>& CHeaderViewerWnd::OpenViewers() { return OpenViewerList(); }

CHeaderViewerWnd::CHeaderViewerWnd() : QWidget(nullptr, Qt::Window) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("ヘッダ"));
  OpenViewerList().push_back(this);
  if (g_viewerFont == nullptr) g_viewerFont = CLowerView::SharedFontPool().GetFont(ViewerSettingsOf().HeaderViewerFont);
  m_edit = new QPlainTextEdit(this);
  m_edit->setObjectName(QString::number(kEditId));
  m_edit->setReadOnly(true);
  m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_edit->setFont(*g_viewerFont);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_edit);
}

CHeaderViewerWnd::~CHeaderViewerWnd() {
  auto& viewers = OpenViewerList();
  viewers.erase(std::remove(viewers.begin(), viewers.end(), this), viewers.end());
}

bool CHeaderViewerWnd::Create() {
  const SettingsPlacement& hvw = ViewerSettingsOf().HVW;
  if (m_firstPlacement && hvw.valid) {
    MoveWindowOnMonitor(this, PlacementFromSettings(hvw));
    if (hvw.maximized != 0) showMaximized();
    else show();
  } else {
    // The window's frame, title bar included, goes to the screen's top left
    // corner; placing the client area there would push the title bar (and
    // its close button) above the screen.
    move(0, 0);
    resize(kInitialSize, kInitialSize);
    show();
  }
  // Shown normally or maximised, a new viewer is the active window, in
  // front of the mail window it was opened from; the window manager would
  // otherwise leave it behind the window that has the focus.
  raise();
  activateWindow();
  m_firstPlacement = false;
  return true;
}

void CHeaderViewerWnd::SetHeaderLines(const HeaderLines& lines) {
  m_edit->setPlainText(ToQString(HeaderViewerText(lines)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void CHeaderViewerWnd::RecordPlacement() {
  if (m_firstPlacement) return;
  ViewerSettingsOf().HVW = PlacementToSettings(GetWindowPlacement(this));
}

void CHeaderViewerWnd::closeEvent(QCloseEvent* event) {
  RecordPlacement();
  QWidget::closeEvent(event);
}

void CloseAllHeaderViewers() {
  while (!OpenViewerList().empty()) {
    CHeaderViewerWnd* viewer = OpenViewerList().front();
    viewer->RecordPlacement();
    delete viewer;
  }
  CLowerView::SharedFontPool().ReleaseFont(g_viewerFont);
  g_viewerFont = nullptr;
}

void SaveHeaderViewerPlacement() {
  if (!OpenViewerList().empty()) OpenViewerList().back()->RecordPlacement();
}

}  // namespace taruvo

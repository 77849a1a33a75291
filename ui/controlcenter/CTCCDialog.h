// The control center: one widget with a tab strip of three tree pages
// (mailboxes, marks, the to-do list), three small buttons that move it
// between the main frame's left bar and a child window of its own, the
// routing of ten main-menu commands to the current page, the focus, the
// keyboard, and the notifications that tell the pages what changed. There
// is one per main frame; it is moved between its homes, never rebuilt.
#pragma once

#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/controlcenter/ControlCenterMenu.h"
#include "appcore/TCCNotify.h"

class QLineEdit;
class QMenu;
class QPushButton;

namespace taruvo {

struct AppSettings;
class CTCCPage;
class CTCCTabCtrl;
class ControlCenterHost;

class CTCCDialog : public QWidget {
 public:
  static constexpr int kDockButton = 1682;   // "左端固定", shown in the child window
  static constexpr int kChildButton = 873;   // "子ｳｨﾝﾄﾞｳ", shown when docked
  static constexpr int kCloseButton = 1322;  // "×", shown when docked
  static constexpr int kTabCtrl = 1268;
  static constexpr int kFocusProxy = 1245;
  static constexpr int kPageCount = 3;

  // Makes page `index` (0 mailboxes, 1 marks, 2 to-do) as a child of parent.
  using PageFactory = std::function<CTCCPage*(int index, CTCCDialog& dialog, QWidget* parent)>;

  // `settings` (the TCC… values) outlives the dialog; without a factory the
  // program's pages are made.
  CTCCDialog(AppSettings& settings, QWidget* parent = nullptr, PageFactory pages = {});
  ~CTCCDialog() override;

  AppSettings& Settings() const { return m_settings; }
  void SetHost(ControlCenterHost* host) { m_host = host; }

  // Brings the control center up where it lives and focuses the current page.
  void Show();
  bool IsShown() const;
  void SetDocked(bool docked);
  bool IsDocked() const { return m_docked; }
  // 0 to 2 selects that page and answers true; any other index false.
  bool SelectPage(int index);
  void ToggleDockMode();
  void CloseControlCenter();
  void SetFocusState(bool inside);
  bool FocusInside() const { return m_focusInside; }
  // The focus goes to the current page (to the proxy when there is none).
  void FocusCurrentPage();

  CTCCPage* GetCurrentPage() const;
  CTCCPage* Page(int index) const;
  // The mark page's list of every mailbox in tree order, which the
  // next-article and previous-article commands walk (empty while the
  // browse mode has no mark, and without the page).
  std::vector<uint32_t> GetMarkRoomList() const;
  CTCCTabCtrl* TabCtrl() const { return m_tabs; }
  QMenu* FindPopupMenu(const QString& name) const;

  // The command list: rebuilt from the current page's popup, emptied after
  // every notification.
  void RefreshCommands(QMenu* popup);
  void BuildCommandItems(QMenu* popup);
  void ClearCommandList() { m_commands.clear(); }
  const std::vector<CTCCCommandItem>& CommandItems() const { return m_commands; }

  // Main-menu commands while the control center handles commands: true
  // when it answers the command, with whether it is enabled.
  bool UpdateMainCommand(uint32_t id, bool& enabled) const;
  void RunMainCommand(uint32_t id);

  // Delivered now, or queued (the record travels by value; a queued one is
  // dropped with the dialog).
  void Notify(uint32_t kind, uint64_t param = 0, uint32_t arg = 0, uint32_t flag = 0);
  void PostNotify(uint32_t kind, uint64_t param = 0, uint32_t arg = 0, uint32_t flag = 0);
  // Code 33 dispatches the record (null: only the refresh and clearing) and
  // answers 1; code 50 hides the pages' tips and answers 1; others 0.
  int64_t OnInternalNotification(uint32_t code, const TCCNOTIFY* record);
  void DispatchNotification(const TCCNOTIFY* record);
  void HideTips();

  // Whether the tab strip sits under the buttons now (narrow layout).
  bool TabMoved() const { return m_tabMoved; }
  int InitialTabTop() const { return m_initialTabTop; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreatePages();
  void ShowCurrentPage();
  void LayOut();
  void ShowButtonsFor(bool docked);
  bool FocusInPage() const;
  bool HandleKey(QKeyEvent* event);
  void RouteToPage(uint32_t mainId);
  void OnEnter();
  void OnEscape();
  std::optional<uint32_t> FindRoutedCommand(uint32_t mainId) const;

  struct LayoutRow {
    int id;
    int anchor;
    int right = 0;   // client width minus the control's right edge
    int bottom = 0;  // client height minus the control's bottom edge
  };

  AppSettings& m_settings;
  PageFactory m_pageFactory;
  ControlCenterHost* m_host = nullptr;
  QLineEdit* m_focusProxy = nullptr;
  CTCCTabCtrl* m_tabs = nullptr;
  QPushButton* m_dockButton = nullptr;
  QPushButton* m_childButton = nullptr;
  QPushButton* m_closeButton = nullptr;
  std::array<CTCCPage*, kPageCount> m_pages{};
  QMenu* m_menu = nullptr;
  std::vector<CTCCCommandItem> m_commands;
  std::vector<LayoutRow> m_layout;
  bool m_docked = true;
  bool m_tabNavigation = false;
  bool m_focusInside = false;
  bool m_initialised = false;
  bool m_tabMoved = false;
  int m_initialTabTop = 0;
};

// The control center of the main frame, or null while there is none.
CTCCDialog* GetControlCenter();
void SetControlCenterDialog(CTCCDialog* dialog);
// Notify or PostNotify on the control center when there is one.
void NotifyControlCenter(uint32_t kind, uint64_t param = 0, uint32_t arg = 0, uint32_t flag = 0);
void PostNotifyControlCenter(uint32_t kind, uint64_t param = 0, uint32_t arg = 0, uint32_t flag = 0);

}  // namespace taruvo

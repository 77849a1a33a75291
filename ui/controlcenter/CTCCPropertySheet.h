// The mailbox properties sheet of the control center: modeless, it follows
// the current page's selection (a list of room ids, looked up at each use,
// so that a removed mailbox is never reached) and shows the auto-delete
// page and the details page. Its place and last page are kept in the
// setting TCC (fields 2 to 4).
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

class QTabWidget;

namespace taruvo {

struct AppSettings;
class CRoomInfo;
class CTCCPropertySheet;

class CTCCPropertyPage : public QWidget {
 public:
  CTCCPropertyPage(CTCCPropertySheet& sheet, int pageId);
  CTCCPropertySheet& Sheet() const { return m_sheet; }
  // Fills the page from the sheet's rooms.
  virtual void Refresh() {}

 private:
  CTCCPropertySheet& m_sheet;
};

class CTCCPropertySheet final : public QDialog {
 public:
  CTCCPropertySheet(AppSettings& settings, QWidget* parent);
  ~CTCCPropertySheet() override;

  void AddRoom(uint32_t roomId);
  void ClearLists() { m_rooms.clear(); }
  // The listed rooms that still exist, in list order.
  std::vector<CRoomInfo*> Rooms() const;
  // Shows the sheet (placed as last time) or brings it to the front.
  void Open();
  void RefreshActivePage();
  CTCCPropertyPage* Page(int index) const;
  QTabWidget& Tabs() const { return *m_tabs; }
  AppSettings& Settings() const { return m_settings; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  AppSettings& m_settings;
  QTabWidget* m_tabs;
  std::vector<uint32_t> m_rooms;
  bool m_initialised = false;
};

}  // namespace taruvo

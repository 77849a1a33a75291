// What the control center's pages ask of the program: the string search
// over the selected mailboxes runs the search dialog, the marks page's
// opened mailbox selects its first marked article; the properties sheet
// follows the selection; a new mail opens the send dialog (from the account
// whose mail is sorted into the chosen mailbox).
#pragma once

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "store/registry/CRoomInfo.h"
#include "ui/controlcenter/CTCCPropertySheet.h"
#include "ui/controlcenter/ControlCenterServices.h"

namespace taruvo {

class CAccountArray;

class ProgramControlCenterServices final : public ControlCenterServices {
 public:
  using Search = std::function<void(const std::vector<uint32_t>& roomIds)>;
  // Opens the send dialog for a new mail from the account with the id (0:
  // the first account).
  using NewMail = std::function<void(uint32_t accountId)>;
  ProgramControlCenterServices(Search search, const CAccountArray& accounts, NewMail newMail)
      : m_search(std::move(search)),
        m_accounts(accounts),
        m_newMail(std::move(newMail)) {}

  void ShowProperties() override {
    if (m_sheet) m_sheet->Open();
  }
  bool PropertiesOpen() const override { return m_sheet && m_sheet->isVisible(); }
  void CloseProperties() override {
    if (m_sheet) m_sheet->close();
  }
  void ClearPropertyLists() override {
    if (m_sheet) m_sheet->ClearLists();
  }
  void AddPropertyRoom(CRoomInfo& room) override {
    if (m_sheet) m_sheet->AddRoom(room.id);
  }
  void RefreshPropertiesPage() override {
    if (m_sheet) m_sheet->RefreshActivePage();
  }
  void SearchRooms(const std::vector<uint32_t>& roomIds) override { m_search(roomIds); }
  // The account whose default sort destination is the mailbox (by name,
  // or by address as the account list matches it); none for null.
  void NewSendReservation(const CRoomInfo* room) override;
  void NewSendDialog() override { m_newMail(0); }
  void SelectFirstMarkedArticle(uint32_t roomId) override {
    if (m_selectFirst) m_selectFirst(roomId);
  }
  void BroadcastMarksCleared() override {
    if (m_marksCleared) m_marksCleared();
  }

  // The sheet keeps its place in the settings; the parent owns it.
  void SetPropertiesSheet(AppSettings& settings, QWidget* parent) {
    m_sheet = new CTCCPropertySheet(settings, parent);
  }
  // What the marks page asks of the mail windows.
  void SetMarkPageHooks(std::function<void(uint32_t roomId)> selectFirst, std::function<void()> marksCleared) {
    m_selectFirst = std::move(selectFirst);
    m_marksCleared = std::move(marksCleared);
  }

 private:
  Search m_search;
  const CAccountArray& m_accounts;
  NewMail m_newMail;
  QPointer<CTCCPropertySheet> m_sheet;
  std::function<void(uint32_t)> m_selectFirst;
  std::function<void()> m_marksCleared;
};

}  // namespace taruvo

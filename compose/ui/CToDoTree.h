// The control center's third page: what the coming accesses will do,
// grouped by account (mail to fetch or delete on the servers, mail to
// send), the reservations without an account and those carried out; with
// the run-kind marks and the page's commands. Rows name send reservations
// by item id and look them up under the to-do lock at every use.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "compose/ui/ToDoTreeNodes.h"
#include "ui/controlcenter/CTCCSVTRPage.h"

namespace taruvo {

class CToDoItem;
class CToDoList;
struct ToDoPageServices;

inline constexpr char16_t kToDoDeleteQuestion[] = u"選択された項目を予約リストから削除します。";
inline constexpr char16_t kToDoResendQuestion[] = u"メールを送りなおしますか？";
inline constexpr char16_t kToDoStopResendQuestion[] = u"メールの再送をやめますか？";
inline constexpr char16_t kToDoOpenAccessDialogMessage[] =
    u"アクセスのダイアログボックスを開いた状態で、このメニューを選び直してください。";

class CToDoTree final : public CTCCSVTRPage {
 public:
  // `services` (null: the ones installed at each use) outlive the page.
  CToDoTree(CTCCDialog& dialog, uint32_t style, QWidget* parent, ToDoPageServices* services = nullptr);
  ~CToDoTree() override;

  CTDTRNode& Root() { return m_root; }
  // Builds the tree from the lists and fills the control.
  void Rebuild() override;
  // The node shown at this item index (null out of range).
  CTDTRNode* ToDoNodeOfItem(int item) const;
  // The item index of the send reservation with this id; -1 when not shown.
  int ItemOfReservation(uint64_t itemId) const;

  QMenu* ShowContextMenu(const std::vector<uint32_t>& selectedItems) override;
  void OnPageCommand(uint32_t id) override;
  void OnToDoListChanged() override;
  void OnMarkColumnChanged() override { RedrawMarkColumns(1, false); }
  void OnMarkDisplayChanged() override;
  void OnAccessStateChanged() override;
  void OnEditWindowChanged(uint64_t itemId) override;
  void OnActiveWindowChanged(uint32_t) override {}
  void OnArticleFlagsChanged(uint32_t) override {}
  void OnBrowseModeChanged() override {}

  // The commands.
  void OnDelete();
  void SetRunKindOfSelection(uint32_t kind);
  void OnResend();
  void OnStopResend();
  void OnWhyNotDone();
  void EditText();
  void OnAttachFiles();
  void OnOrder();
  void OnProperties();
  void OnShowOrigin();

 protected:
  bool OnItemDblClk(int row, QPoint point) override;
  void OnReturnKey(int row) override {}
  void OnMarkIconClick(int row, int column) override;
  TrTextResult GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter, bool wantText,
                           std::u16string& text) override;

 private:
  ToDoPageServices& Services() const;
  // The ids of the selected send reservations (in row order).
  std::vector<uint64_t> SelectedReservationIds() const;
  // The one selected send reservation, looked up in the locked list.
  CToDoItem* SingleSelectedItem(CToDoList& list) const;
  // Whether the row's text is drawn in the second font (rows the next
  // access carries out).
  bool ServerRowRunsNext(const CTDTRRMINode& node) const;
  bool SendRowRunsNext(const CToDoItem& item) const;
  void FillRunKindMenu(QMenu* popup, CToDoList& list, const std::vector<uint32_t>& selectedItems) const;
  // Saves TODOLIST.DAT under the caller's lock; a failure is told.
  void SaveList(CToDoList& list);
  // Rebuilds the page and lets the mailboxes redraw their reservation marks.
  void AfterListChanged();

  ToDoPageServices* m_services;
  CTDTRNode m_root;
};

// The page for the control center, with the installed services.
CTCCPage* MakeToDoTreePage(CTCCDialog& dialog, QWidget* parent);

}  // namespace taruvo

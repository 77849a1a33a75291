// The to-do page of the control center.
#include "compose/ui/CToDoTree.h"

#include <QAction>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <algorithm>

#include "compose/document/ComposeServices.h"
#include "compose/reserve/ReservationStep.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "compose/todo/ToDoOrder.h"
#include "compose/ui/CNoDoReasonDialog.h"
#include "compose/ui/CToDoOrderDialog.h"
#include "compose/ui/CToDoPropDialog.h"
#include "compose/ui/ToDoPageRules.h"
#include "compose/ui/ToDoPageServices.h"
#include "compose/ui/ToDoTreeBuild.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/ProcessService.h"
#include "platform/services/UserPrompt.h"
#include "transfer/servermails/CReceiveMailList.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/marks/CTArticleMark.h"

namespace taruvo {
namespace {

// Shows the reservations as a tree page and answers clicks, menus and change notices on it.
// Rebuild makes the nodes under m_root from the current services and flattens them into the
// control's items, whose data pointers lead back to those nodes. Drawing goes through GetItemText,
// which looks the reservation up by id under the to-do lock each time, so a node may outlive its
// reservation. Notices lead either to a full Rebuild or, when just the look of rows changes, to a
// reset of the text cache and a repaint.
constexpr int kBlankMark = 10000;
// Either flag on a server mail counts as not yet read when a delete is judged in
// ServerRowRunsNext.
constexpr uint32_t kUnreadOnServer = RMI_NEW | RMI_DOWNLOAD_RESERVED;

// One set of marks is shared by all pages. OnMarkDisplayChanged loads it for the font height,
// which the constructor does before the first Rebuild.
CTArticleMark& ToDoPageMarks() {
  static CTArticleMark marks;
  return marks;
}

// The slot starts on a services object with nothing filled in, which is why the page tests each
// service before using it. That object is declared first so that it is destroyed after the slot
// that refers to it.
ProcessService<ToDoPageServices>& ToDoPageServicesSlot() {
  static ToDoPageServices empty;
  static ProcessService<ToDoPageServices> slot(empty);
  return slot;
}

}  // namespace

ToDoPageServices& CurrentToDoPageServices() { return ToDoPageServicesSlot().Current(); }

ToDoPageServices* SetToDoPageServices(ToDoPageServices* services) { return ToDoPageServicesSlot().Install(services); }

CToDoTree::CToDoTree(CTCCDialog& dialog, uint32_t style, QWidget* parent, ToDoPageServices* services)
    : CTCCSVTRPage(dialog, style, parent),
      m_services(services),
      m_root(kToDoRootLabel) {
  OnMarkDisplayChanged();
  Rebuild();
}

// The items point at nodes under m_root, and m_root is destroyed before the base class that holds
// the items. Emptying the control first keeps it from being left with dangling pointers.
CToDoTree::~CToDoTree() { SetItems(nullptr, 80, -1, -1); }

ToDoPageServices& CToDoTree::Services() const { return m_services ? *m_services : CurrentToDoPageServices(); }

// Services that are not set leave their source at its default. The nodes under m_root are built
// anew, so a node pointer taken before this call must not be used after it; item indexes may shift
// as well.
void CToDoTree::Rebuild() {
  ToDoTreeSources sources;
  sources.accounts = Services().accounts;
  sources.serverLists = Services().serverLists;
  sources.toDo = Services().toDo;
  if (Services().purge) sources.purge = Services().purge();
  if (Services().runningAccess) sources.runningAccounts = Services().runningAccess();
  BuildToDoTree(m_root, sources);
  FlattenFrom(&m_root);
  SelectionHandling();
}

CTDTRNode* CToDoTree::ToDoNodeOfItem(int item) const { return static_cast<CTDTRNode*>(NodeOfItem(item)); }

int CToDoTree::ItemOfReservation(uint64_t itemId) const {
  // The cast is needed because this const method reaches the items through a non-const accessor;
  // the search itself changes nothing.
  TrItemArray& items = const_cast<CToDoTree*>(this)->Items();
  for (size_t i = 0; i < items.size(); ++i) {
    auto* node = static_cast<CTDTRNode*>(items[i].data);
    if (node && node->IsReservation() && static_cast<CTDTRPTDINode*>(node)->itemId == itemId) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// Ids are returned rather than pointers so that callers can ask a question first and look the
// reservations up afterwards, under the lock. Headings and server rows in the selection are passed
// over.
std::vector<uint64_t> CToDoTree::SelectedReservationIds() const {
  std::vector<uint64_t> ids;
  for (const uint32_t item : SelectedItems()) {
    CTDTRNode* node = ToDoNodeOfItem(static_cast<int>(item));
    if (node && node->IsReservation()) ids.push_back(static_cast<CTDTRPTDINode*>(node)->itemId);
  }
  return ids;
}

// Gives null unless exactly one row is selected, so a reservation selected together with its
// heading does not count. The result points into the list and is good only while the caller holds
// the lock.
CToDoItem* CToDoTree::SingleSelectedItem(CToDoList& list) const {
  const std::vector<uint32_t> selected = SelectedItems();
  if (selected.size() != 1) return nullptr;
  CTDTRNode* node = ToDoNodeOfItem(static_cast<int>(selected.front()));
  if (node == nullptr || !node->IsReservation()) return nullptr;
  return list.FindById(static_cast<CTDTRPTDINode*>(node)->itemId);
}

// Without a known access choice no row counts as running next. For a mail flagged RMI_NEW in a
// chosen account, a download row gives true but a delete row gives false.
bool CToDoTree::ServerRowRunsNext(const CTDTRRMINode& node) const {
  if (!Services().accessChoice) return false;
  const std::optional<AccessChoice> choice = Services().accessChoice();
  if (!choice || !choice->reservations || !AccountChosen(*choice, node.accountId)) return false;
  // A delete of mail not yet read is not carried out.
  return !(node.kind == kServerReservationDelete && (node.serverFlags & kUnreadOnServer) != 0);
}

// The reservation must belong to a chosen account, be set to run at the next access, and be
// neither in editing, sent nor given up. A single one of those three bits in Stat is enough to
// give false.
bool CToDoTree::SendRowRunsNext(const CToDoItem& item) const {
  if (!Services().accessChoice) return false;
  const std::optional<AccessChoice> choice = Services().accessChoice();
  return choice && choice->reservations && AccountChosen(*choice, item.Acnt) && item.Pend == CToDoItem::kNextAccess &&
         (item.Stat & (CToDoItem::kEditing | CToDoItem::kSent | CToDoItem::kGivenUp)) == 0;
}

// Serves both drawing and text queries: a null painter skips the marks, and wantText false leaves
// the text alone on the final paths. The second-font flag is updated on every call that reaches a
// reservation or server row with its list at hand. Where the reservation cannot be looked up, the
// node's label stands in and the result is kProvisional.
TrTextResult CToDoTree::GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter,
                                    bool wantText, std::u16string& text) {
  CTDTRNode* node = ToDoNodeOfItem(item);
  if (node == nullptr) {
    text.clear();
    return TrTextResult::kFinal;
  }
  TRCTRLITEM& row = Items()[static_cast<size_t>(item)];
  // Cells of column 0 take the first code and state, cells of any other column the second pair.
  const auto drawMarks = [&](int code0, int state0, int code1, int state1) {
    if (painter == nullptr) return;
    for (const TRCTRLMARKCELL& cell : cells) {
      const bool first = cell.column == 0;
      ToDoPageMarks().DrawMark(*painter, cell.rect.left(), cell.rect.top(), first ? code0 : code1,
                               first ? state0 : state1);
    }
  };
  // Changes just the second-font bit and keeps the row's other flags.
  const auto useSecondFont = [&row](bool second) {
    row.flags = static_cast<uint8_t>(second ? row.flags | TRIF_SECONDFONT : row.flags & ~TRIF_SECONDFONT);
  };
  if (node->IsServerReservation()) {
    useSecondFont(ServerRowRunsNext(*static_cast<CTDTRRMINode*>(node)));
    drawMarks(kBlankMark, 0, kBlankMark, 0);
    if (wantText) text = node->label;
    return TrTextResult::kFinal;
  }
  if (!node->IsReservation()) {
    if (wantText) text = node->label;
    return TrTextResult::kFinal;
  }
  if (Services().toDo == nullptr) {
    text = node->label;
    return TrTextResult::kProvisional;
  }
  // The handle lives to the end of the method because the reservation pointer is used down to the
  // last lines.
  CToDoListHandle handle(*Services().toDo);
  const CToDoItem* reservation = LockToDoList(handle).FindById(static_cast<CTDTRPTDINode*>(node)->itemId);
  if (reservation == nullptr) {
    // Gone since the last build (the purge after an access); the rebuild
    // that follows its notice removes the row.
    useSecondFont(false);
    drawMarks(kBlankMark, 0, kBlankMark, 0);
    text = node->label;
    return TrTextResult::kProvisional;
  }
  useSecondFont(SendRowRunsNext(*reservation));
  // Column 0 shows the run kind only while the reservation is idle, so Pend 2 draws kMarkExtra2 in
  // state 2. The other column shows whether it is being edited, idle or not.
  const bool idle = reservation->IsIdle();
  drawMarks(idle ? kMarkExtra2 : kBlankMark, idle ? static_cast<int>(reservation->Pend & 3) : 0, kMarkExtra4,
            (reservation->Stat & CToDoItem::kEditing) ? 1 : 0);
  if (wantText) {
    // An empty label means the title is read from the reservation now, so it follows later changes
    // without a rebuild. The given-up prefix goes in front of whichever text was taken.
    text = node->label.empty() ? reservation->GetTitle() : node->label;
    if (reservation->IsGivenUp()) text.insert(0, kToDoGivenUpPrefix);
  }
  return TrTextResult::kFinal;
}

void CToDoTree::OnMarkIconClick(int row, int column) {
  if (column != 0 || Services().toDo == nullptr) return;
  int item = -1;
  if (GetRowItem(row, &item) == nullptr) return;
  CTDTRNode* node = ToDoNodeOfItem(item);
  if (node == nullptr || !node->IsReservation()) return;
  CToDoListHandle handle(*Services().toDo);
  CToDoList& list = LockToDoList(handle);
  CToDoItem* clicked = list.FindById(static_cast<CTDTRPTDINode*>(node)->itemId);
  if (clicked == nullptr || !clicked->IsIdle()) return;
  // The kinds go round in a ring: 0, 1, 2, 3 and back to 0, since (3 + 1) % 4 is 0.
  const uint32_t kind = (clicked->Pend + 1) % 4;
  // A click inside the selection gives all selected reservations the kind that follows the clicked
  // one's, not each its own next kind.
  if (Logic().IsRowSelected(row)) {
    SetRunKindOfSelection(kind);
    return;
  }
  clicked->Pend = kind;
  RedrawRow(row, ~0u, true);
}

// Sent reservations are skipped silently, while those taken by an access are counted for the
// message at the end.
void CToDoTree::SetRunKindOfSelection(uint32_t kind) {
  if (Services().toDo == nullptr) return;
  int held = 0;
  {
    CToDoListHandle handle(*Services().toDo);
    CToDoList& list = LockToDoList(handle);
    for (const uint64_t id : SelectedReservationIds()) {
      CToDoItem* item = list.FindById(id);
      if (item == nullptr || (item->Stat & CToDoItem::kSent) != 0) continue;
      if (TakenByAccess(*item)) {
        ++held;
        continue;
      }
      item->Pend = kind;
    }
  }
  // The kind decides both the mark and, through SendRowRunsNext, the font of the text, so the
  // cached text has to go as well.
  RedrawMarkColumns(1, true);
  ResetTextCache();
  viewport()->update();
  TellItemsLeftAlone(held);
}

void CToDoTree::FillRunKindMenu(QMenu* popup, CToDoList& list, const std::vector<uint32_t>& selectedItems) const {
  bool anyUnsent = false;
  std::optional<uint32_t> common;
  bool mixed = false;
  for (const uint32_t index : selectedItems) {
    CTDTRNode* node = ToDoNodeOfItem(static_cast<int>(index));
    if (node == nullptr || !node->IsReservation()) continue;
    const CToDoItem* item = list.FindById(static_cast<CTDTRPTDINode*>(node)->itemId);
    if (item == nullptr || (item->Stat & CToDoItem::kSent) != 0) continue;
    // Comparing with the previous kind is enough, because if no neighbours differ all are equal.
    // Kinds 1, 1, 2 set mixed at the third item, and then no entry is ticked.
    if (anyUnsent && common != item->Pend) mixed = true;
    anyUnsent = true;
    common = item->Pend;
  }
  for (uint32_t kind = 0; kind < 4; ++kind) {
    // The four command ids must stay consecutive and in the order of the Pend values, as
    // OnPageCommand also turns an id back into a kind by subtraction.
    QAction* action = FindCommandItem(popup, kCmdTCCRunKindNone + kind);
    if (action == nullptr) continue;
    action->setEnabled(anyUnsent);
    action->setCheckable(true);
    action->setChecked(anyUnsent && !mixed && common == kind);
  }
}

QMenu* CToDoTree::ShowContextMenu(const std::vector<uint32_t>& selectedItems) {
  const CTCCDialog& dialog = GetControlCenterDialog();
  if (selectedItems.empty()) {
    QMenu* popup = dialog.FindPopupMenu(QStringLiteral("ToDoTreeNo"));
    EnableOnly(popup, {kCmdTCCNewReservation});
    return popup;
  }
  std::optional<CToDoListHandle> handle;
  CToDoList empty;
  // The handle is declared outside this expression so that the lock lasts to the end of the
  // method. Without a to-do container the empty list makes each lookup fail, which leaves just the
  // commands that depend on the node alone.
  CToDoList& list = Services().toDo ? LockToDoList(handle.emplace(*Services().toDo)) : empty;
  std::vector<uint32_t> enabled{kCmdTCCNewReservation};
  QMenu* popup = nullptr;
  if (selectedItems.size() == 1) {
    popup = dialog.FindPopupMenu(QStringLiteral("ToDoTreeSingle"));
    CTDTRNode* node = ToDoNodeOfItem(static_cast<int>(selectedItems.front()));
    const CToDoItem* item = SingleSelectedItem(list);
    const bool sent = item && (item->Stat & CToDoItem::kSent) != 0;
    const bool sendCmd = item && item->Cmd == CToDoItem::kSendMail;
    if (item && item->HasFile()) enabled.push_back(kCmdTCCEditText);
    if (sendCmd) enabled.insert(enabled.end(), {kCmdTCCAttachments, kCmdTCCItemDetails});
    if (sendCmd && !sent) enabled.push_back(kCmdTCCOrder);
    if (node && (node->IsReservation() || node->IsServerReservation())) {
      enabled.insert(enabled.end(), {kCmdTCCDelete, kCmdTCCWhyNotDone});
    }
    if (item && MaySendAgain(*item)) enabled.push_back(kCmdTCCResend);
    if (item && PutBackAfterSending(*item)) enabled.push_back(kCmdTCCStopResend);
    if (item && item->HasOrigin()) enabled.push_back(kCmdTCCShowOrigin);
  } else {
    popup = dialog.FindPopupMenu(QStringLiteral("ToDoTreeMulti"));
    bool anyRow = false, anySend = false, anyPutBack = false;
    for (const uint32_t index : selectedItems) {
      CTDTRNode* node = ToDoNodeOfItem(static_cast<int>(index));
      if (node == nullptr) continue;
      anyRow = anyRow || node->IsReservation() || node->IsServerReservation();
      if (!node->IsReservation()) continue;
      // Any selected reservation offers the resend command here; OnResend itself passes over those
      // that may not be sent again.
      anySend = true;
      const CToDoItem* item = list.FindById(static_cast<CTDTRPTDINode*>(node)->itemId);
      anyPutBack = anyPutBack || (item && PutBackAfterSending(*item));
    }
    if (anyRow) enabled.push_back(kCmdTCCDelete);
    if (anySend) enabled.push_back(kCmdTCCResend);
    if (anyPutBack) enabled.push_back(kCmdTCCStopResend);
  }
  EnableOnly(popup, enabled);
  // The run-kind commands are not in the enabled list, so their state has to be set after
  // EnableOnly.
  FillRunKindMenu(popup, list, selectedItems);
  return popup;
}

void CToDoTree::OnPageCommand(uint32_t id) {
  if (id >= kCmdTCCRunKindNone && id <= kCmdTCCRunKindHeld) {
    SetRunKindOfSelection(id - kCmdTCCRunKindNone);
    return;
  }
  switch (id) {
    case kCmdTCCNewReservation: CurrentControlCenterServices().NewSendReservation(nullptr); break;
    case kCmdTCCEditText: EditText(); break;
    case kCmdTCCAttachments: OnAttachFiles(); break;
    case kCmdTCCOrder: OnOrder(); break;
    case kCmdTCCDelete: OnDelete(); break;
    case kCmdTCCResend: OnResend(); break;
    case kCmdTCCStopResend: OnStopResend(); break;
    case kCmdTCCWhyNotDone: OnWhyNotDone(); break;
    case kCmdTCCShowOrigin: OnShowOrigin(); break;
    case kCmdTCCItemDetails: OnProperties(); break;
    default: CTCCPage::OnPageCommand(id); break;
  }
}

void CToDoTree::OnToDoListChanged() {
  // The flags are saved to the nodes before Rebuild replaces the items that carry them.
  CopyFlagsToNodes();
  Rebuild();
}

void CToDoTree::OnMarkDisplayChanged() {
  const QSize cell = ToDoPageMarks().LoadForFontHeight(QFontMetrics(PageFont()).height());
  // The two columns match the two mark codes that GetItemText draws.
  SetMarkIconLayout(cell, 2);
  viewport()->update();
}

void CToDoTree::OnAccessStateChanged() {
  // The second font follows the access choice.
  ResetTextCache();
  viewport()->update();
}

void CToDoTree::OnEditWindowChanged(uint64_t itemId) {
  const int item = ItemOfReservation(itemId);
  if (item < 0) return;
  // An item index is not a row: RevealItem gives the row to select, and a negative one leaves the
  // current row as it is.
  const int row = RevealItem(item);
  if (row >= 0) SetCurrentRow(row);
}

bool CToDoTree::OnItemDblClk(int row, QPoint) {
  // Both counts are needed: one reservation selected with a heading gives one id but two items,
  // and then nothing opens.
  if (SelectedReservationIds().size() == 1 && SelectedItems().size() == 1) EditText();
  return false;
}

// A failure is reported here and not returned, so callers carry on with the changed list in
// memory. An installed saveFailed handler takes the place of the message box, and an error with
// empty text is not reported.
void CToDoTree::SaveList(CToDoList& list) {
  if (Services().saves != nullptr) {
    const Outcome saved = Services().saves->Save(list);
    if (!saved && !saved.Error().text.empty()) {
      if (Services().saveFailed) {
        Services().saveFailed(saved.Error());
      } else {
        ShowFailure(saved.Error());
      }
    }
  }
}

void CToDoTree::AfterListChanged() {
  Rebuild();
  if (Services().invalidateDisplayInfo) Services().invalidateDisplayInfo();
}

}  // namespace taruvo

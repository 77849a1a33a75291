// Tree pages over nodes: rows, mailbox rows, and the page commands.
#include "ui/controlcenter/CTCCSVTRPage.h"

#include <QFontMetrics>
#include <QPainter>

#include "appcore/customize/CTBrowserCustomizeData.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/RoomWindowOpener.h"
#include "store/room/AllLoadedStores.h"
#include "ui/controlcenter/CTCCDialog.h"
#include "ui/controlcenter/ControlCenterMenu.h"
#include "ui/controlcenter/ControlCenterServices.h"
#include "ui/controlcenter/RoomRowText.h"
#include "ui/controlcenter/SVTRNode.h"
#include "ui/marks/ArticleMarkCodes.h"
#include "ui/marks/CTArticleMark.h"
#include "ui/settings/BrowserCustomizeInstall.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

// The mark icons every control-center page draws with.
CTArticleMark& ControlCenterMarks() {
  // One icon set serves all pages, so loading it for one page's font height changes it for the
  // others too.
  static CTArticleMark marks;
  return marks;
}

// Gives -1 for a column outside the configured marks; otherwise mode marks are resolved against
// the current and the previous view mode.
int ResolvedColumnCode(int column) {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  if (column < 0 || static_cast<size_t>(column) >= s.marks.size()) return -1;
  return ResolveModeMark(s.marks[static_cast<size_t>(column)], s.viewModeCurrent, s.viewModePrev);
}

bool CodeInFlagMask(int code, uint32_t mask) { return (MarkCodeFlag(code) & mask) != 0; }
// Takes the mask only to fit the signature that MarkColumns expects.
bool CodeIsModeMark(int code, uint32_t) { return code == kMarkCurrentMode || code == kMarkPrevMode; }

}  // namespace

CTCCSVTRPage::CTCCSVTRPage(CTCCDialog& dialog, uint32_t style, QWidget* parent) : CTCCPage(dialog, style, parent) {}

// The control was handed the address of m_items, which is destroyed before the base class
// destructor runs, so it must let go of the array here.
CTCCSVTRPage::~CTCCSVTRPage() { SetItems(nullptr, 80, -1, -1); }

std::u16string CTCCSVTRPage::GetNodeText(const CSVTRNode* node) const {
  return node ? node->GetName() : std::u16string();
}

// An item is an index into m_items, a row is a position among the displayed lines; the two differ
// once a branch is collapsed. The data pointer must have been stored as a CSVTRNode*, as
// FlattenFrom does, for the cast back to hold.
CSVTRNode* CTCCSVTRPage::NodeOfItem(int item) const {
  if (item < 0 || static_cast<size_t>(item) >= m_items.size()) return nullptr;
  return static_cast<CSVTRNode*>(m_items[static_cast<size_t>(item)].data);
}

CSVTRNode* CTCCSVTRPage::NodeOfRow(int row) const {
  int item = -1;
  return GetRowItem(row, &item) ? NodeOfItem(item) : nullptr;
}

// The items keep bare pointers to the nodes, so the rows must be rebuilt whenever the nodes are
// replaced. A null root leaves an empty list.
void CTCCSVTRPage::FlattenFrom(CSVTRNode* root) {
  m_items.Clear();
  if (root != nullptr) {
    // Depth first, a node before its children, without recursion.
    std::vector<std::pair<CSVTRNode*, uint16_t>> stack{{root, 0}};
    while (!stack.empty()) {
      auto [node, depth] = stack.back();
      stack.pop_back();
      TRCTRLITEM item;
      item.data = node;
      item.level = depth;
      item.flags = node->state;
      m_items.Append(item);
      // Children are pushed last to first so that the first is popped first. For a root with
      // children A and B, where A has child A1, the items come out as root 0, A 1, A1 2, B 1 (name
      // and level).
      for (int i = node->ChildCount() - 1; i >= 0; --i) {
        stack.emplace_back(node->ChildAt(i), static_cast<uint16_t>(depth + 1));
      }
    }
  }
  SetItems(&m_items, 80, -1, -1);
}

void CTCCSVTRPage::CopyFlagsToNodes() {
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (auto* node = static_cast<CSVTRNode*>(m_items[i].data)) node->state = m_items[i].flags;
  }
}

// Folders, and mailbox nodes without a room, add nothing to the selected rooms, but they still
// count in the selection from which the context menu and the command list are made.
void CTCCSVTRPage::SelectionHandling() {
  const std::vector<uint32_t> selected = SelectedItems();
  NotifySelectionChanged();
  for (const uint32_t item : selected) {
    auto* room = dynamic_cast<CRoomSVTRNode*>(NodeOfItem(static_cast<int>(item)));
    if (room && room->room) AddSelectedRoom(*room->room);
  }
  UpdateCommands(ShowContextMenu(selected));
}

TrTextResult CTCCSVTRPage::GetItemText(int item, std::span<const TRCTRLMARKCELL> cells, QPainter* painter,
                                       bool wantText, std::u16string& text) {
  CSVTRNode* node = NodeOfItem(item);
  auto* roomNode = dynamic_cast<CRoomSVTRNode*>(node);
  const CRoomInfo* room = roomNode ? roomNode->room : nullptr;
  // Painting marks and fetching text are separate requests; a null painter means that no marks are
  // drawn.
  if (painter != nullptr) {
    for (const TRCTRLMARKCELL& cell : cells) {
      // Rows without a room still draw every cell, with the fixed code 10000 and state 0.
      const int code = room ? ResolvedColumnCode(cell.column) : 10000;
      const int state = room ? RoomMarkState(code, *room) : 0;
      ControlCenterMarks().DrawMark(*painter, cell.rect.left(), cell.rect.top(), code, state);
    }
  }
  if (wantText) {
    text = room ? RoomRowText(*room, CurrentMailWindowSettings().viewModeCurrent, GetNodeText(node))
                : GetNodeText(node);
  }
  return TrTextResult::kFinal;
}

void CTCCSVTRPage::OpenRow(int row) {
  auto* room = dynamic_cast<CRoomSVTRNode*>(NodeOfRow(row));
  if (room == nullptr) return;
  // A mailbox chosen here is where the person reads on: the next article
  // of the new-article mode no longer starts over from the first mailbox,
  // as a clearing of the new marks asked.
  (void)TakeBrowseRestartRequest();
  if (CTBrowserCustomizeData* customize = InstalledBrowserCustomize()) customize->ForceFirstArticle = 0;
  room->Refresh();
  // The hook runs only when the window did open, and the room pointer is read after Refresh.
  if (room->room && OpenRoomWindow(*room->room, true)) OnWindowOpened(*room);
}

void CTCCSVTRPage::OpenSelected() {
  const std::vector<uint32_t> selected = SelectedItems();
  // Opening acts on exactly one selected row; an empty or multiple selection does nothing.
  if (selected.size() != 1) return;
  const int row = RowFromItem(static_cast<int>(selected.front()));
  CSVTRNode* node = NodeOfItem(static_cast<int>(selected.front()));
  if (node == nullptr || row < 0) return;
  if (node->IsRoom()) {
    OpenRow(row);
  } else {
    (void)Expand(row);
  }
}

bool CTCCSVTRPage::OnItemDblClk(int row, QPoint) {
  // Only a mailbox that is the one selected row opens; a folder neither
  // opens nor expands.
  const std::vector<uint32_t> selected = SelectedItems();
  CSVTRNode* node = NodeOfRow(row);
  // The selection holds items while the click gives a row, so the item is converted before
  // comparing.
  if (selected.size() == 1 && RowFromItem(static_cast<int>(selected.front())) == row && node && node->IsRoom()) {
    OpenRow(row);
  }
  return false;
}

// Follows the double-click rule, so Return on a folder does nothing, unlike the open command,
// which expands it.
void CTCCSVTRPage::OnReturnKey(int row) { (void)OnItemDblClk(row, {}); }

void CTCCSVTRPage::ExtendSelection() {
  for (const uint32_t item : SelectedItems()) {
    // Looked up inside the loop because expanding an earlier branch shifts the rows below it.
    const int row = RowFromItem(static_cast<int>(item));
    CSVTRNode* node = NodeOfItem(static_cast<int>(item));
    if (row < 0 || node == nullptr || node->ChildCount() == 0) continue;
    (void)ExpandAll(row);
    const int level = GetRowItem(row)->level;
    // A subtree is the unbroken run of deeper rows: with levels 1, 2, 3, 1 from the selected row
    // on, the next two are selected and the second 1 ends the run.
    for (int below = row + 1; below < GetRowCount() && GetRowItem(below)->level > level; ++below) {
      SetRowSelected(below, true);
    }
  }
}

void CTCCSVTRPage::SearchSelected() {
  // A selected branch takes every mailbox below it, also in collapsed folders.
  ExtendSelection();
  std::vector<uint32_t> rooms;
  for (const uint32_t item : SelectedItems()) {
    auto* room = dynamic_cast<CRoomSVTRNode*>(NodeOfItem(static_cast<int>(item)));
    if (room && room->room) rooms.push_back(room->roomId);
  }
  CurrentControlCenterServices().SearchRooms(rooms);
}

// Passes null unless exactly one mailbox is selected; the request is made either way, then without
// a preset account.
void CTCCSVTRPage::NewReservationForSelection() {
  const std::vector<uint32_t> selected = SelectedItems();
  const CRoomInfo* room = nullptr;
  if (selected.size() == 1) {
    if (auto* node = dynamic_cast<CRoomSVTRNode*>(NodeOfItem(static_cast<int>(selected.front())))) room = node->room;
  }
  CurrentControlCenterServices().NewSendReservation(room);
}

void CTCCSVTRPage::OnPageCommand(uint32_t id) {
  switch (id) {
    case kCmdTCCOpen: OpenSelected(); break;
    case kCmdTCCProperties: CurrentControlCenterServices().ShowProperties(); break;
    case kCmdTCCSearch: SearchSelected(); break;
    case kCmdTCCNewReservation: NewReservationForSelection(); break;
    default: CTCCPage::OnPageCommand(id); break;
  }
}

void CTCCSVTRPage::OnActiveWindowChanged(uint32_t roomId) {
  // Searches the items rather than the rows, so a mailbox inside a collapsed folder is found too.
  // Without a match the first item is revealed.
  for (size_t i = 0; i < m_items.size(); ++i) {
    auto* room = dynamic_cast<CRoomSVTRNode*>(NodeOfItem(static_cast<int>(i)));
    if (room && room->roomId == roomId) {
      (void)RevealItem(static_cast<int>(i));
      return;
    }
  }
  if (!m_items.empty()) (void)RevealItem(0);
}

// Columns 0 and 3 matching give 1 | 8 = 9. The result has 32 bits, so columns from 32 on are left
// out.
uint32_t CTCCSVTRPage::MarkColumns(bool (*pick)(int code, uint32_t mask), uint32_t mask) const {
  const MailWindowSettings& s = CurrentMailWindowSettings();
  uint32_t columns = 0;
  for (size_t c = 0; c < s.marks.size() && c < 32; ++c) {
    const int raw = s.marks[c];
    // Mode marks are tested by their raw code, since resolving would replace it with a code worked
    // out from the view modes.
    const int code = pick == CodeIsModeMark ? raw : ResolveModeMark(raw, s.viewModeCurrent, s.viewModePrev);
    if (pick(code, mask)) columns |= 1u << c;
  }
  return columns;
}

void CTCCSVTRPage::OnArticleFlagsChanged(uint32_t mask) {
  const uint32_t columns = MarkColumns(CodeInFlagMask, mask);
  if (columns != 0) RedrawMarkColumns(columns, false);
}

void CTCCSVTRPage::OnRoomsChanged() {
  // Must precede Rebuild, while the items still point to the nodes they were made from; otherwise
  // expansion and selection would be lost.
  CopyFlagsToNodes();
  Rebuild();
}

void CTCCSVTRPage::OnBrowseModeChanged() {
  RedrawMarkColumns(MarkColumns(CodeIsModeMark, 0), true);
  // The row text is made for the current view mode, so cached text is stale after a mode change
  // and redrawing the mark columns alone is not enough.
  ResetTextCache();
  viewport()->update();
}

void CTCCSVTRPage::OnMarkDisplayChanged() {
  // The icon size follows the page font, and the cell size returned here sets the layout together
  // with the number of configured marks.
  const QSize cell = ControlCenterMarks().LoadForFontHeight(QFontMetrics(PageFont()).height());
  SetMarkIconLayout(cell, static_cast<int>(CurrentMailWindowSettings().marks.size()));
  viewport()->update();
}

}  // namespace taruvo

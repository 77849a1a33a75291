// The to-do page's tree.
#include "compose/ui/ToDoTreeBuild.h"

#include <algorithm>
#include <cstdio>

#include "codec/header/CMailHeaderInfo.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/ui/ToDoTreeNodes.h"
#include "foundation/containers/StableSort.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/text/NumberText.h"
#include "platform/text/WideText.h"
#include "transfer/accounts/CAccountArray.h"
#include "transfer/accounts/CAccountData.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

// Rebuilds the to-do tree in place. The nodes below the root go into a local pool, and headings
// and rows are then taken from it by key or newly made, filled and attached. The account pass
// marks the items whose account exists, so that the orphan pass afterwards picks up only the rest;
// carried-out items are collected on their own. Nodes that no pass takes again are freed with the
// pool when the build returns.
bool InRunningAccess(const ToDoTreeSources& sources, uint32_t account) {
  if (!sources.runningAccounts) return false;
  const std::vector<uint32_t>& ids = *sources.runningAccounts;
  return std::find(ids.begin(), ids.end(), account) != ids.end();
}

// The server reservations of one kind that a heading shows.
void AppendServerRows(CTDTRDummyNode& heading, CTDTRPool& pool, const CReceiveMailList& list, uint32_t kind,
                      bool skipRunning) {
  const uint32_t reserved = kind == kServerReservationDownload ? RMI_DOWNLOAD_RESERVED : RMI_DELETE_RESERVED;
  const uint32_t running = kind == kServerReservationDownload ? RMI_DOWNLOAD_NOW : RMI_DELETE_BY_RESERVATION;
  const std::u16string prefix = kind == kServerReservationDownload ? u"メール受信 " : u"メール削除 ";
  for (const auto& item : list.Items) {
    if ((item->Flags & RMI_GONE) != 0 || (item->Flags & reserved) == 0) continue;
    // Applies only to accounts the running access covers; elsewhere an item with this flag keeps
    // its row.
    if (skipRunning && (item->Flags & running) != 0) continue;
    CTDTRRMINode* node = pool.ServerReservation(list.AccountID, item->ID, kind);
    node->serverFlags = item->Flags;
    // A pooled node still has its label, so the stored header is loaded and parsed only for a new
    // row. The kind is part of the pool key, so a reused label has the right prefix.
    if (node->label.empty()) node->label = prefix + FormatServerMailText(list, *item);
    CSVTRNode::SetParent(node, &heading, -1);
  }
}

void AppendSendRow(CSVTRNode& heading, CTDTRPool& pool, CToDoItem& item) {
  CTDTRPTDINode* node = pool.Reservation(item.ItemId());
  // The row text is the item's title, read again at each paint.
  node->label.clear();
  CSVTRNode::SetParent(node, &heading, -1);
}

// Appended when it has rows, deleted when it has none.
void PlaceHeading(CTDTRNode& root, CTDTRDummyNode* heading) {
  // The heading has no parent yet and belongs to this function, so an empty one must be freed
  // here. Its collapsed state goes with it.
  if (heading->ChildCount() > 0) {
    CSVTRNode::SetParent(heading, &root, -1);
  } else {
    delete heading;
  }
}

void BuildAccountHeadings(CTDTRNode& root, CTDTRPool& pool, const ToDoTreeSources& sources, CToDoList& list,
                          CReceiveMailLists* serverLists) {
  if (sources.accounts == nullptr) return;
  for (const auto& account : sources.accounts->Accounts) {
    CTDTRDummyNode* heading = pool.Heading(account->ID);
    heading->label = account->Address;
    if (serverLists != nullptr) {
      if (const CReceiveMailList* server = serverLists->GetList(account->ID, false)) {
        const bool skipRunning = InRunningAccess(sources, account->ID);
        AppendServerRows(*heading, pool, *server, kServerReservationDownload, skipRunning);
        AppendServerRows(*heading, pool, *server, kServerReservationDelete, skipRunning);
      }
    }
    for (const auto& item : list.Items()) {
      if (item->Acnt != account->ID) continue;
      // Set whether or not the item is idle: the mark says that its account exists, not that it
      // has a row.
      item->placed = true;
      if (item->IsIdle()) AppendSendRow(*heading, pool, *item);
    }
    PlaceHeading(root, heading);
  }
}

void BuildDoneHeading(CTDTRNode& root, CTDTRPool& pool, const ToDoTreeSources& sources, CToDoList& list) {
  std::vector<CToDoItem*> done;
  for (const auto& item : list.Items()) {
    // A sent item that an access has taken again is left out until it is released.
    if ((item->Stat & CToDoItem::kSent) != 0 && (item->Stat & CToDoItem::kTaken) == 0) done.push_back(item.get());
  }
  StableSort(done, [](const CToDoItem* a, const CToDoItem* b) { return a->Time <=> b->Time; });
  CTDTRDummyNode* heading = pool.Heading(kToDoHeadingDone);
  heading->label = DoneHeadingLabel(sources.purge);
  // Walking the ascending sort backwards puts the newest first and also reverses ties: A, B, C
  // with times 5, 9, 9 are shown as C, B, A.
  for (auto it = done.rbegin(); it != done.rend(); ++it) AppendSendRow(*heading, pool, **it);
  PlaceHeading(root, heading);
}

}  // namespace

std::u16string DoneHeadingLabel(const PurgeSettings& purge) {
  std::u16string label = kDoneHeading;
  // With durationDays 30 the label reads 実行済 (30日で削除).
  if (purge.deleteSent) label += u" (" + DecimalText(purge.durationDays) + u"日で削除)";
  return label;
}

std::u16string FormatServerMailText(const CReceiveMailList& list, const CReceiveMailItem& item) {
  char date[32];
  std::snprintf(date, sizeof date, "%02d/%02d %02d:%02d", PackedMonth(item.Time), PackedDay(item.Time),
                PackedHour(item.Time), PackedMinute(item.Time));
  std::u16string text = Utf8ToUtf16(date) + u" ";
  std::vector<std::string> lines;
  // Without stored lines the text ends after the time and its space, as in "03/07 09:05 ".
  if (list.LoadItemHeader(item, lines)) {
    CMailHeaderInfo info;
    (void)info.Parse(lines, HeaderFieldMask::kSubject, -1);
    text += info.subject;
  }
  return text;
}

void BuildToDoTree(CTDTRNode& root, const ToDoTreeSources& sources) {
  // The server-mail lists first, then the to-do list: the order every
  // holder of both takes them in.
  std::optional<CReceiveMailListsHandle> serverHandle;
  CReceiveMailLists* serverLists = nullptr;
  // The handle lives in the outer optional so that the lock outlasts this line and is held for the
  // whole build.
  if (sources.serverLists != nullptr) serverLists = &serverHandle.emplace(*sources.serverLists).Lock();
  CTDTRPool pool;
  pool.RecycleDescendants(root);
  root.label = kToDoRootLabel;
  root.state = kToDoHeadingState;
  // The old rows are already detached here, so without a to-do list the root stays empty, server
  // reservations included.
  if (sources.toDo == nullptr) return;
  CToDoListHandle toDoHandle(*sources.toDo);
  CToDoList& list = LockToDoList(toDoHandle);
  // The marks stay in the items between builds. Without this reset, an item whose account has
  // since been removed would still count as placed and appear under no heading.
  for (const auto& item : list.Items()) item->placed = false;
  BuildAccountHeadings(root, pool, sources, list, serverLists);
  CTDTRDummyNode* orphans = pool.Heading(kToDoHeadingNoAccount);
  orphans->label = kNoAccountHeading;
  for (const auto& item : list.Items()) {
    if (!item->placed && item->IsIdle()) AppendSendRow(*orphans, pool, *item);
  }
  PlaceHeading(root, orphans);
  BuildDoneHeading(root, pool, sources, list);
}

}  // namespace taruvo

// Reordering an account's reservations, and a reservation's details.
#include "compose/todo/ToDoOrder.h"

#include <algorithm>
#include <ctime>

#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListSaves.h"
#include "foundation/text/NumberText.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Reorders one account's waiting mails and formats a reservation's details for display. The
// constructor collects pointers to the candidates under the lock, and the moves swap entries in
// m_output alone, so the list itself is untouched until Apply. Apply takes the lock again and goes
// ahead only if a fresh collection equals m_input. The list keeps ownership of the items in
// between. The dynamic_cast in the candidate test is what makes the static_cast in the collecting
// function valid.
bool IsOrderCandidate(const CToDoItem& item, uint32_t account) {
  return item.Cmd == CToDoItem::kSendMail && item.Acnt == account && item.IsIdle() &&
         dynamic_cast<const CSendMailToDoItem*>(&item) != nullptr;
}

std::vector<CSendMailToDoItem*> CollectOrderCandidates(const CToDoList& list, uint32_t account) {
  std::vector<CSendMailToDoItem*> found;
  for (const auto& item : list.Items()) {
    if (IsOrderCandidate(*item, account)) found.push_back(static_cast<CSendMailToDoItem*>(item.get()));
  }
  return found;
}

}  // namespace

ToDoOrder::ToDoOrder(CToDoListContainer& container, CSendMailToDoItem* selected)
    : m_container(container) {
  CToDoListHandle handle(m_container);
  const CToDoList& list = LockToDoList(handle);
  m_account = selected->Acnt;
  m_input = CollectOrderCandidates(list, m_account);
  m_output = m_input;
  const auto at = std::find(m_output.begin(), m_output.end(), selected);
  // An item that is no longer idle is not among the candidates. The index is then -1, which
  // disables both moves.
  m_selected = at == m_output.end() ? -1 : static_cast<int>(at - m_output.begin());
}

std::vector<std::u16string> ToDoOrder::Titles() const {
  // The titles are read without the lock: the items are idle, so only the
  // user-interface thread, which runs this dialog, changes them.
  std::vector<std::u16string> titles;
  for (const CSendMailToDoItem* item : m_output) titles.push_back(item->GetTitle());
  return titles;
}

void ToDoOrder::MoveUp() {
  if (!CanMoveUp()) return;
  std::swap(m_output[static_cast<size_t>(m_selected)], m_output[static_cast<size_t>(m_selected - 1)]);
  --m_selected;
}

void ToDoOrder::MoveDown() {
  if (!CanMoveDown()) return;
  std::swap(m_output[static_cast<size_t>(m_selected)], m_output[static_cast<size_t>(m_selected + 1)]);
  ++m_selected;
}

Outcome ToDoOrder::Apply(ToDoListSaves& saves) {
  CToDoListHandle handle(m_container);
  CToDoList& list = LockToDoList(handle);
  // An access may have taken items, or the page deleted or added some,
  // while the dialog was open.
  if (CollectOrderCandidates(list, m_account) != m_input) return Failure{{}, std::u16string(kOrderChangedMessage)};
  std::vector<std::unique_ptr<CToDoItem>> taken;
  // Detach hands over ownership, and the items are then appended in output order. A list A, X, B,
  // where X belongs to another account, becomes X, B, A for the output B, A.
  for (CSendMailToDoItem* item : m_output) taken.push_back(list.Detach(item));
  for (auto& item : taken) list.AddItem(std::move(item));
  return saves.Save(list);
}

ToDoDetails MakeToDoDetails(const CSendMailToDoItem& item) {
  ToDoDetails details;
  details.draftPath = WideFromPath(item.fullPath);
  details.referenceLines = item.FormatReferenceLines();
  const std::optional<int64_t> boundary = NeverSentBoundary();
  // Without a boundary, or with a time below it, sentTime stays empty.
  if (boundary && item.Time >= *boundary) {
    const std::time_t time = static_cast<std::time_t>(item.Time);
    std::tm local{};
    if (localtime_r(&time, &local) != nullptr) {
      // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 are shown as 2024/01.
      details.sentTime = PaddedText(local.tm_year + 1900, 4) + u"/" + PaddedText(local.tm_mon + 1, 2) + u"/" +
                         PaddedText(local.tm_mday, 2) + u" " + PaddedText(local.tm_hour, 2) + u":" +
                         PaddedText(local.tm_min, 2);
    }
  }
  return details;
}

}  // namespace taruvo

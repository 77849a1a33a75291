// Turning the send dialog's result into a reservation: the new draft's text
// written safely to its file, the item entered in the to-do list (marked as
// open in the editor) and the list saved; and the reservations of a ready
// text file's pieces.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "foundation/files/BomText.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CSendMailToDoItem;
class CToDoItem;
class CToDoListContainer;
class ToDoListSaves;

// Writes text (UTF-16 with its mark) over the item's draft, whose name it
// was given at the dialog's opening; then, under the to-do lock, the item
// enters the list marked as being edited, for the next access (the
// reservation step proposes that kind), and the list is saved. On success
// item is empty and placed points at the listed item; a failed draft write
// keeps the item with the caller and the list unchanged. A failed save of
// the list is returned too, with the item listed.
[[nodiscard]] Outcome PlaceNewDraft(std::unique_ptr<CSendMailToDoItem>& item, std::u16string_view text,
                                    CToDoListContainer& container, ToDoListSaves& saves,
                                    CSendMailToDoItem*& placed);

// What every reservation of a ready text file takes from the dialog.
struct ReadyTextFields {
  uint32_t accountId = 0;
  std::vector<std::u16string> attachments;
  std::u16string encoding = u"MIME";
  uint32_t fragmentSize = 0;
  TextFileEncoding fileEncoding = kTextShiftJis;
};
// One new item per piece, each with a new draft name and its draft written
// in the file's encoding (with the mark where it has one). On a failure the
// drafts made so far are deleted, items is empty and the failure names the
// draft that could not be written. The caller holds the to-do lock.
[[nodiscard]] Outcome MakeReadyTextItems(const std::vector<std::u16string>& pieces, const ReadyTextFields& fields,
                                         CToDoListContainer& container,
                                         std::vector<std::unique_ptr<CToDoItem>>& items);

}  // namespace taruvo

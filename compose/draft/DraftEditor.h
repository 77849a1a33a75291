// Where a new draft goes to be edited: the compose window, or the external
// editor. The editor subsystem installs its own; until then
// WaitingDraftEditor (compose/waiting/) stands in and only records the
// drafts it was handed.
#pragma once

#include <memory>
#include <string_view>

namespace taruvo {

class CSendMailToDoItem;

class DraftEditor {
 public:
  virtual ~DraftEditor() = default;
  // Opens the draft of item (already written, the item already in the
  // to-do list) holding text; isNew for a draft the send dialog just made.
  virtual void EditDraft(std::u16string_view text, CSendMailToDoItem& item, bool isNew) = 0;
};

// The editor new drafts are handed to; the stand-in until one is set. Set
// returns the previous one (null restores the stand-in).
DraftEditor& CurrentDraftEditor();
DraftEditor* SetDraftEditor(DraftEditor* editor);

// The stand-in (WaitingDraftEditor).
std::unique_ptr<DraftEditor> MakeWaitingDraftEditor();

}  // namespace taruvo

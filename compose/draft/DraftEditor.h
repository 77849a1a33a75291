// Where a new draft goes to be edited: the compose window, or the external
// editor. The program installs its compose windows; without them a new
// draft stays written and listed and opens nowhere.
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
  // A new mail whose item is in no list and whose draft is not yet written
  // (the external editor's way): the editor writes text and takes the item
  // (item is then empty), which enters the to-do list at the draft's first
  // save. False when the editor could not start (the item is gone) or, item
  // left as it was, when no editor takes new mails.
  virtual bool EditNewDraft(std::u16string_view text, std::unique_ptr<CSendMailToDoItem>& item) = 0;
};

// The editor new drafts are handed to. Set returns the previous one (null
// uninstalls it).
DraftEditor& CurrentDraftEditor();
DraftEditor* SetDraftEditor(DraftEditor* editor);

}  // namespace taruvo

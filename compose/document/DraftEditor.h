// Opening a draft for editing, as the send dialog and the to-do page ask
// for it: in the compose window, or in the external editor when the setting
// UseExternalEditor is on. app/ installs the program's; with none installed
// a request is refused.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace taruvo {

class CSendMailToDoItem;

class DraftEditor {
 public:
  virtual ~DraftEditor() = default;
  // A new mail whose item is in no list yet; the editor takes it. With the
  // built-in editor the item enters the to-do list (saved) and a compose
  // window opens on text; with the external editor the draft is written and
  // the item enters the list when the draft is first saved. False when
  // nothing opened (told; the item is gone).
  [[nodiscard]] virtual bool EditNewDraft(std::u16string_view text, std::unique_ptr<CSendMailToDoItem> item) = 0;
  // A reservation of the list: its compose window comes to the front or
  // opens; or its draft goes to the external editor.
  [[nodiscard]] virtual bool EditListedDraft(CSendMailToDoItem& item) = 0;
};

// The installed editor, or null.
DraftEditor* CurrentDraftEditor();
// Installs one (null removes it) and returns the previous one.
DraftEditor* SetDraftEditor(DraftEditor* editor);

}  // namespace taruvo

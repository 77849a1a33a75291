// The recorded stand-in for the draft editor, and the slot it is the
// default of.
#include "compose/waiting/WaitingDraftEditor.h"

#include "compose/todo/ToDoItem.h"
#include "foundation/WaitingNotice.h"
#include "platform/ProcessService.h"

namespace taruvo {

// Records the path of each draft it is asked to edit, and provides the process-wide slot through
// which callers reach the current editor. Until another editor is installed, the slot answers with
// this recorder.
void WaitingDraftEditor::EditDraft(std::u16string_view, CSendMailToDoItem& item, bool) {
  NoteWaitingUse("WaitingDraftEditor");
  std::lock_guard lock(m_mutex);
  m_drafts.push_back(item.fullPath);
}

// Returns a copy made under the lock, so the caller can read it while EditDraft adds more.
std::vector<std::filesystem::path> WaitingDraftEditor::Drafts() const {
  std::lock_guard lock(m_mutex);
  return m_drafts;
}

std::unique_ptr<DraftEditor> MakeWaitingDraftEditor() { return std::make_unique<WaitingDraftEditor>(); }

namespace {
ProcessService<DraftEditor>& DraftEditorSlot() {
  // Built before the slot that refers to it, and therefore destroyed after it.
  static WaitingDraftEditor standIn;
  static ProcessService<DraftEditor> slot(standIn);
  return slot;
}
}  // namespace

DraftEditor& CurrentDraftEditor() { return DraftEditorSlot().Current(); }

DraftEditor* SetDraftEditor(DraftEditor* editor) { return DraftEditorSlot().Install(editor); }

}  // namespace taruvo

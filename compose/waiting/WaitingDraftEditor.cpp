// The recorded stand-in for the draft editor, and the slot it is the
// default of.
#include "compose/waiting/WaitingDraftEditor.h"

#include "compose/todo/ToDoItem.h"
#include "foundation/WaitingNotice.h"

namespace taruvo {

void WaitingDraftEditor::EditDraft(std::u16string_view, CSendMailToDoItem& item, bool) {
  NoteWaitingUse("WaitingDraftEditor");
  std::lock_guard lock(m_mutex);
  m_drafts.push_back(item.fullPath);
}

std::vector<std::filesystem::path> WaitingDraftEditor::Drafts() const {
  std::lock_guard lock(m_mutex);
  return m_drafts;
}

std::unique_ptr<DraftEditor> MakeWaitingDraftEditor() { return std::make_unique<WaitingDraftEditor>(); }

namespace {
DraftEditor* g_draftEditor = nullptr;
}  // namespace

DraftEditor& CurrentDraftEditor() {
  static WaitingDraftEditor standIn;
  return g_draftEditor != nullptr ? *g_draftEditor : standIn;
}

DraftEditor* SetDraftEditor(DraftEditor* editor) {
  DraftEditor* previous = g_draftEditor;
  g_draftEditor = editor;
  return previous;
}

}  // namespace taruvo

// The slot of the draft editor; with no editor installed a new draft stays
// written and listed, and opens nowhere.
#include "compose/draft/DraftEditor.h"

#include "platform/services/ProcessService.h"

namespace taruvo {

namespace {

class NoDraftEditor final : public DraftEditor {
 public:
  void EditDraft(std::u16string_view, CSendMailToDoItem&, bool) override {}
  bool EditNewDraft(std::u16string_view, std::unique_ptr<CSendMailToDoItem>&) override { return false; }
};

ProcessService<DraftEditor>& DraftEditorSlot() {
  static NoDraftEditor none;
  static ProcessService<DraftEditor> slot(none);
  return slot;
}

}  // namespace

DraftEditor& CurrentDraftEditor() { return DraftEditorSlot().Current(); }

DraftEditor* SetDraftEditor(DraftEditor* editor) { return DraftEditorSlot().Install(editor); }

}  // namespace taruvo

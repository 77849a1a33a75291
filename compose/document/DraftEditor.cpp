// The slot of the draft editor.
#include "compose/document/DraftEditor.h"

#include <atomic>

namespace taruvo {
namespace {

std::atomic<DraftEditor*> g_draftEditor{nullptr};

}  // namespace

DraftEditor* CurrentDraftEditor() { return g_draftEditor.load(); }

DraftEditor* SetDraftEditor(DraftEditor* editor) { return g_draftEditor.exchange(editor); }

}  // namespace taruvo

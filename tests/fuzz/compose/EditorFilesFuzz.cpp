// The editor's files as found on disk: the first byte chooses the reader.
// Even: the archive image of EDITKEY.DAB's key map (read as the guarded file
// reads it after its frame checks), whose bindings then run on a small text;
// odd: an autosave lines file (.CC$) of either form.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "editor/CTediEditor.h"
#include "editor/CTediKeyCustomizeList.h"
#include "platform/archive/CArchive.h"
#include "platform/files/FileErrors.h"

namespace {

using namespace taruvo;

void RunKeyMapImage(std::string_view image) {
  RegisterEditorClasses();
  CArchive ar = CArchive::ForLoading(image);
  CTediKeyCustomizeList list;
  try {
    list.Serialize(ar);
  } catch (const CArchiveException&) {
    return;
  }
  static const EditorSettings settings = EditorSettings::Defaults();
  CTediEditor editor(settings, nullptr);
  (void)editor.SetText(u"To: a@b.jp\r\nsome text あいう「え」\r\nhttp://example.jp/ more");
  size_t ran = 0;
  for (const auto& binding : list.m_bindings) {
    if (++ran > 16) break;
    (void)DispatchEditKey(editor, list, binding->m_modifiers, binding->m_key);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  if ((data[0] & 1) == 0) {
    RunKeyMapImage(body);
  } else {
    static const EditorSettings settings = EditorSettings::Defaults();
    CTediData text(settings);
    (void)text.ReadAutoBackupImage(body);
  }
  return 0;
}

// A compose document over a real to-do list in a temporary data folder,
// with scripted questions, for the tests of the compose window's document.
#pragma once

#include <deque>
#include <memory>
#include <optional>

#include "compose/document/CMesEditDoc.h"
#include "compose/todo/CToDoListContainer.h"
#include "compose/todo/ToDoListFile.h"
#include "compose/todo/ToDoListSaves.h"
#include "editor/CTediEditor.h"
#include "editor/EditorSettings.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/RecordedComposeItemActions.h"
#include "tests/support/ScriptedPrompt.h"

namespace taruvo::test {

class ComposeDocKindChooser final : public ReservationKindChooser {
 public:
  // Like the dialog: the user's cancel (refuse) counts only where the
  // caller allows one; otherwise the dialog stays until OK.
  std::optional<uint32_t> ChooseKind(uint32_t kind, bool cancelAllowed) override {
    ++asked;
    if (refuse && cancelAllowed) return std::nullopt;
    return kind;
  }
  bool refuse = false;
  int asked = 0;
};

struct ComposeDocFixture {
  ComposeTestEnvironment env;
  CToDoListContainer container;
  ToDoListSaves saves{env.Data()};
  ComposeDocKindChooser chooser;
  ReservationServices reservation{container, saves, chooser, true, {}, {}};
  test::RecordedComposeItemActions actions;
  bool autoSave = true;
  int changed = 0;
  std::deque<ResendAnswer> resendAnswers;
  ScriptedPrompt prompt;
  ComposeServices services{container,
                           saves,
                           reservation,
                           actions,
                           env.Upload(),
                           [this] { return autoSave; },
                           [this] { ++changed; },
                           {},
                           [this] {
                             const ResendAnswer answer = resendAnswers.empty() ? ResendAnswer::Cancel
                                                                               : resendAnswers.front();
                             if (!resendAnswers.empty()) resendAnswers.pop_front();
                             return answer;
                           },
                           {},
                           prompt};
  EditorSettings settings = EditorSettings::Defaults();

  // A send reservation in the list, open in an editor.
  CSendMailToDoItem* AddItem(std::u16string_view file, uint32_t stat = CToDoItem::kEditing) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = 1;
    item->Stat = stat;
    item->SetFile(file);
    CSendMailToDoItem* raw = item.get();
    CToDoListHandle handle(container);
    LockToDoList(handle).AddItem(std::move(item));
    return raw;
  }
  size_t Listed() {
    CToDoListHandle handle(container);
    return LockToDoList(handle).Size();
  }
  // TODOLIST.DAT as a later start reads it.
  CToDoList Stored() {
    CToDoList list;
    (void)LoadToDoList(list, env.Data());
    return list;
  }
  std::filesystem::path Upload(const char* name) const { return env.Upload() / name; }
};

// The draft's text as the editor writes it: UTF-16LE with its mark.
inline std::string Utf16Draft(std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace taruvo::test

// Saves of TODOLIST.DAT that remember a failure.
#include "compose/todo/ToDoListSaves.h"

#include "compose/todo/ToDoListFile.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

// Wraps SaveToDoList with two flags: m_unsaved makes SaveIfUnsaved write again after a failure,
// and m_told lets only the first failure in a row carry text, until a success clears both.
Outcome ToDoListSaves::Save(const CToDoList& list) {
  Outcome saved = SaveToDoList(list, m_dataFolder);
  if (saved) {
    m_unsaved = false;
    m_told = false;
    return saved;
  }
  m_unsaved = true;
  if (m_told.exchange(true)) return Failure{saved.Error().path, {}};
  return Failure{saved.Error().path,
                 saved.Error().text + u"予約の状態が保存されていません。保存できるまで繰り返し保存を試みます。"};
}

Outcome ToDoListSaves::SaveIfUnsaved(const CToDoList& list) {
  if (!m_unsaved) return {};
  return Save(list);
}

}  // namespace taruvo

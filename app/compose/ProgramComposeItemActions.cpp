// A reservation's dialogs in the program.
#include "app/compose/ProgramComposeItemActions.h"

#include <optional>

#include "appcore/datafiles/ProgramToDoList.h"
#include "appcore/startup/CTaruvoApp.h"
#include "compose/todo/ToDoOrder.h"
#include "compose/ui/CAttachFilesDialog.h"
#include "compose/ui/CToDoPropDialog.h"
#include "foundation/settings/AppSettings.h"

namespace taruvo {

void ProgramComposeItemActions::AttachFiles(CSendMailToDoItem& item) {
  ProgramToDoList* toDo = m_app.ToDo();
  if (toDo == nullptr) return;
  // Modal, with the dialog reading its list and the UPLOAD folder from the loaded to-do list;
  // before that list exists the command does nothing.
  CAttachFilesDialog dialog(item, &toDo->Container(), m_settings, toDo->Saves().DataFolder() / "UPLOAD",
                            m_parent ? m_parent() : nullptr);
  dialog.showOpenErrors = m_settings.ShowShellExecuteError != 0;
  dialog.exec();
}

// The lookup only makes sure the item is still listed. Both numbers are copied while the list is
// held, and the mailbox is opened after the handle is gone. A room of 0 means there is no origin
// to show.
void ProgramComposeItemActions::ShowOrigin(CSendMailToDoItem& item) {
  uint32_t room = 0, article = 0;
  {
    CToDoListHandle handle(m_app.ToDo()->Container());
    if (LockToDoList(handle).FindById(item.ItemId()) == nullptr) return;
    room = item.Room;
    article = item.Atcl;
  }
  if (room != 0 && showArticle) showArticle(room, article);
}

void ProgramComposeItemActions::EditReservationInfo(CSendMailToDoItem& item) {
  std::optional<ToDoDetails> details;
  {
    CToDoListHandle handle(m_app.ToDo()->Container());
    auto* listed = dynamic_cast<CSendMailToDoItem*>(LockToDoList(handle).FindById(item.ItemId()));
    if (listed == nullptr) return;
    // The details are copied out, so the dialog runs without holding the list. The cast above also
    // turns away a listed item of another kind.
    details = MakeToDoDetails(*listed);
  }
  CToDoPropDialog dialog(*details, m_parent ? m_parent() : nullptr);
  dialog.exec();
}

}  // namespace taruvo

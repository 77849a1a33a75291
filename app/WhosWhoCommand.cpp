#include "app/WhosWhoCommand.h"

#include <QWidget>

#include "addressbook/ui/CTWhosWhoDialog.h"
#include "app/core/AppContext.h"
#include "app/core/CTaruvoApp.h"
#include "app/core/IdleQueue.h"
#include "app/core/NotificationCodes.h"
#include "sort/expression/CTSPItem.h"

namespace taruvo {

namespace {

WhosWhoDialogContext ProgramWhosWhoContext(CWhosWhoList& list, AppContext& context) {
  WhosWhoDialogContext dialogContext;
  dialogContext.list = &list;
  dialogContext.dataFolder = context.DataFolder();
  dialogContext.initialSortColumn = context.Settings().WhosWhoOrder;
  // Letter case and character width alike, blanks and line breaks ignored.
  dialogContext.compileFilter = [](std::u16string_view expression, std::u16string& error) -> WhosWhoMatcher {
    std::shared_ptr<CTSPItem> item = CTSPItem::Create(expression, error, false, false, true);
    if (!item) return nullptr;
    return [item](std::u16string_view text) { return item->Evaluate(MatchSource::Text(text)); };
  };
  return dialogContext;
}

// Runs the dialog; what was added, edited or imported reaches WHOSWHO.DAB
// at once, not only at the next save of everything (the file has told the
// user of a failure), and the windows show the names anew.
int RunProgramWhosWho(CTaruvoApp& app, IdleQueue& idleQueue, WhosWhoDialogContext dialogContext, QWidget* parent) {
  int result = QDialog::Rejected;
  {
    CTWhosWhoDialog dialog(std::move(dialogContext), parent);
    result = dialog.exec();
    if (dialog.Changed()) (void)app.SaveWhosWho();
  }
  idleQueue.PostIdleMessage(CIdleMessage::kAllChildFrames, 0, kNotifyAddressBookChanged, 0);
  return result;
}

}  // namespace

void RunWhosWho(CTaruvoApp& app, AppContext& context, IdleQueue& idleQueue, QWidget* parent) {
  CWhosWhoList* list = app.WhosWho();
  if (list == nullptr) return;
  (void)RunProgramWhosWho(app, idleQueue, ProgramWhosWhoContext(*list, context), parent);
}

bool PickFromWhosWho(CTaruvoApp& app, AppContext& context, IdleQueue& idleQueue, QWidget* parent,
                     std::vector<ADDRESS_NAME>& picked) {
  CWhosWhoList* list = app.WhosWho();
  if (list == nullptr) return false;
  WhosWhoDialogContext dialogContext = ProgramWhosWhoContext(*list, context);
  dialogContext.pickList = &picked;
  dialogContext.sendCaption = QStringLiteral("OK");
  return RunProgramWhosWho(app, idleQueue, std::move(dialogContext), parent) == QDialog::Accepted;
}

}  // namespace taruvo

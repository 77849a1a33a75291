#include "app/WhosWhoCommand.h"

#include <QWidget>

#include "addressbook/ui/CTWhosWhoDialog.h"
#include "app/core/AppContext.h"
#include "app/core/CTaruvoApp.h"
#include "app/core/IdleQueue.h"
#include "app/core/NotificationCodes.h"
#include "sort/expression/CTSPItem.h"

namespace taruvo {

void RunWhosWho(CTaruvoApp& app, AppContext& context, IdleQueue& idleQueue, QWidget* parent) {
  CWhosWhoList* list = app.WhosWho();
  if (list == nullptr) return;
  WhosWhoDialogContext dialogContext;
  dialogContext.list = list;
  dialogContext.dataFolder = context.DataFolder();
  dialogContext.initialSortColumn = context.Settings().WhosWhoOrder;
  // Letter case and character width alike, blanks and line breaks ignored.
  dialogContext.compileFilter = [](std::u16string_view expression, std::u16string& error) -> WhosWhoMatcher {
    std::shared_ptr<CTSPItem> item = CTSPItem::Create(expression, error, false, false, true);
    if (!item) return nullptr;
    return [item](std::u16string_view text) { return item->Evaluate(MatchSource::Text(text)); };
  };
  {
    CTWhosWhoDialog dialog(std::move(dialogContext), parent);
    dialog.exec();
    // What was added, edited or imported reaches WHOSWHO.DAB now, not only
    // at the next save of everything; the file has told the user of a failure.
    if (dialog.Changed()) (void)app.SaveWhosWho();
  }
  idleQueue.PostIdleMessage(CIdleMessage::kAllChildFrames, 0, kNotifyAddressBookChanged, 0);
}

}  // namespace taruvo

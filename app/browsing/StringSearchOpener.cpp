/*
 * Gathers the application's mailboxes, their order, the settings and the searcher list into one
 * context, turns the room ids into records and runs the modal search dialog over them.
 */
#include "app/browsing/StringSearchOpener.h"

#include <functional>
#include <memory>

#include "app/mailboxes/MailboxOrder.h"
#include "appcore/startup/AppContext.h"
#include "appcore/startup/CTaruvoApp.h"
#include "sort/ui/CTStringSearchDialog.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/services/MailboxTree.h"
#include "store/services/MailboxTreeService.h"

namespace taruvo {

void OpenStringSearch(CTaruvoApp& app, AppContext& context, const std::vector<uint32_t>& roomIds,
                      std::u16string_view text, bool articlesSelectable, bool selectedOnly, QWidget* parent) {
  CRoomInfoArray* rooms = app.Rooms();
  if (rooms == nullptr) return;
  std::unique_ptr<MailboxTree> registryOrder;
  // registryOrder is declared outside the call because tree may point into it; it must live until
  // the dialog ends.
  const MailboxTree* tree = &MailboxTreeOrRegistry(*rooms, registryOrder);
  AppSettings& settings = context.Settings();
  StringSearchContext searchContext{context.DataFolder(), rooms,           tree,
                                    &app.LastSearch(),    app.Searchers(), &settings.SearchCondition,
                                    settings.SearchThreads, &app.SearchHtmlParts()};
  std::vector<CRoomInfo*> handed;
  // Order is kept: 3, 9, 4 with 9 unregistered gives 3, 4. An empty result still opens the dialog.
  for (const uint32_t id : roomIds) {
    if (CRoomInfo* room = rooms->GetRoom(id, false)) handed.push_back(room);
  }
  CTStringSearchDialog dialog(searchContext, parent);
  dialog.Prepare(std::move(handed), text, articlesSelectable, selectedOnly);
  dialog.exec();
}

}  // namespace taruvo

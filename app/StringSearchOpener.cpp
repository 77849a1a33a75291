/*
 * Runs the string search dialog modally over the application's mailboxes. OpenStringSearch gathers
 * the registry, the mailbox order, the last search and the settings into one context, turns the
 * ids into rooms and prepares the dialog before running it. When no mailbox tree is current, a
 * small adapter walks the registry in its place.
 */
#include "app/StringSearchOpener.h"

#include <functional>

#include "app/core/AppContext.h"
#include "app/core/CTaruvoApp.h"
#include "sort/ui/CTStringSearchDialog.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/services/MailboxTree.h"
#include "store/services/MailboxTreeService.h"

namespace taruvo {

namespace {

// Without the mailbox tree the registry's order stands for it.
class RegistryOrderTree final : public MailboxTree {
 public:
  explicit RegistryOrderTree(const CRoomInfoArray& rooms) : m_rooms(rooms) {}
  void ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const override {
    for (size_t i = 0; i < m_rooms.size(); ++i) {
      // Temporary mailboxes are left out of the walk.
      if (m_rooms[i].temporary == 0) visit(m_rooms[i].id);
    }
  }
  // Nothing to record: the walk reads the registry directly each time.
  void AddRoom(uint32_t) override {}

 private:
  const CRoomInfoArray& m_rooms;
};

}  // namespace

void OpenStringSearch(CTaruvoApp& app, AppContext& context, const std::vector<uint32_t>& roomIds,
                      std::u16string_view text, bool articlesSelectable, bool selectedOnly, QWidget* parent) {
  CRoomInfoArray* rooms = app.Rooms();
  if (rooms == nullptr) return;
  // Declared before the dialog so that it outlives it, since the context may point to it.
  RegistryOrderTree registryOrder(*rooms);
  const MailboxTree* tree = CurrentMailboxTree() ? CurrentMailboxTree() : &registryOrder;
  AppSettings& settings = context.Settings();
  StringSearchContext searchContext{context.DataFolder(), rooms,           tree,
                                    &app.LastSearch(),    app.Searchers(), &settings.SearchCondition,
                                    settings.SearchThreads, &app.SearchHtmlParts()};
  std::vector<CRoomInfo*> handed;
  for (const uint32_t id : roomIds) {
    // Ids without a room are dropped: of 5 and 9, with 9 unknown, only the room of 5 is handed
    // over.
    if (CRoomInfo* room = rooms->GetRoom(id, false)) handed.push_back(room);
  }
  CTStringSearchDialog dialog(searchContext, parent);
  dialog.Prepare(std::move(handed), text, articlesSelectable, selectedOnly);
  dialog.exec();
}

}  // namespace taruvo

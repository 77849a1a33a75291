// The installed room registry and the room facts it gives the stores.
#include "store/registry/RoomRegistry.h"

#include <atomic>

#include "platform/services/ProcessService.h"
#include "platform/text/WideText.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/files/RoomFacts.h"

namespace taruvo {
namespace {

ProcessService<CRoomInfoArray> g_registry;
std::atomic<bool> g_roomsChanged{false};

// A store's room comes from the registry, created on first sight (rooms
// whose registry entry was lost come back under their file name). An id
// that is no room id (0 or above the file names' seven digits) creates
// nothing.
class RegistryRoomFacts final : public RoomFactsSource {
 public:
  RoomFacts Facts(uint32_t roomId) override {
    CRoomInfoArray* registry = g_registry.Find();
    CRoomInfo* room = registry && roomId != 0 ? registry->GetRoom(roomId, true) : nullptr;
    if (room == nullptr) return RoomFacts{Utf8ToUtf16(FormatRoomFileName(roomId)), false};
    return RoomFacts{room->ShownName(), room->threading != 0};
  }
};

RegistryRoomFacts g_registryFacts;

}  // namespace

CRoomInfoArray* CurrentRoomRegistry() { return g_registry.Find(); }

CRoomInfoArray* SetRoomRegistry(CRoomInfoArray* registry) {
  CRoomInfoArray* previous = g_registry.Install(registry);
  (void)SetRoomFactsSource(registry ? &g_registryFacts : nullptr);
  return previous;
}

void NoteRoomsChanged() { g_roomsChanged.store(true, std::memory_order_release); }
bool TakeRoomsChanged() { return g_roomsChanged.exchange(false, std::memory_order_acq_rel); }

}  // namespace taruvo

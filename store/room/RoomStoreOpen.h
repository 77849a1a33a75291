// Opening a room's store by its registry entry: a demand-load handle on the
// room's index (LOG/L0000012.IDX), which finds the store loaded already or
// loads it (rebuilding a lost index from the text log).
#pragma once

#include <cstdint>
#include <memory>

#include "store/files/CDemmandLoadObject.h"

namespace taruvo {

class CRoomInfo;
class CRoomInfoArray;

// The room of that id (created in the registry when missing; id 0 makes a
// new room with the first free id) and a handle on its store; null when the
// id lies above 9,999,999 or the store cannot be opened. The caller owns the handle; releasing the
// last one unloads the store.
std::unique_ptr<CDemmandLoadHandle> OpenRoomIndexById(CRoomInfoArray& registry, uint32_t id,
                                                      CDemmandLoadHandle::ChangeCallback callback = nullptr);
std::unique_ptr<CDemmandLoadHandle> OpenRoomIndex(const CRoomInfo& room,
                                                  CDemmandLoadHandle::ChangeCallback callback = nullptr);

}  // namespace taruvo

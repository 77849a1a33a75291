// The application's room registry as the stores reach it. The application
// installs its registry once at start-up; from then on a loading store finds
// (or creates) its room there, takes the room's name and threading switch
// from it, and publishes its mark counts into it. The control center learns
// of published counts through the rooms-changed flag at the next idle pass.
// User-interface thread only, except the flag.
#pragma once

namespace taruvo {

class CRoomInfoArray;

// The installed registry; null while none is.
CRoomInfoArray* CurrentRoomRegistry();
// Installs the registry (null uninstalls it) and returns the previous one.
// While one is installed it is also the stores' RoomFactsSource.
CRoomInfoArray* SetRoomRegistry(CRoomInfoArray* registry);

// Set whenever a store published its counts; the idle pass takes it (and
// clears it in the same step) to tell the control center.
void NoteRoomsChanged();
[[nodiscard]] bool TakeRoomsChanged();

}  // namespace taruvo

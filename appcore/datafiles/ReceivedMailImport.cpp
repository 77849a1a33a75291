// The start-up import of NEW/ into the receiving room.
#include "appcore/datafiles/ReceivedMailImport.h"

#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "store/files/DataFolder.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/AllLoadedStores.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {

void StoreReceivedMailImport::ImportWaitingMail() {
  m_lastResult = 0;
  CRoomInfoArray* rooms = CurrentRoomRegistry();
  // An empty queue is imported too: the receiving room is still re-sorted,
  // its counts published and its index saved.
  if (rooms == nullptr) return;
  m_lastResult = -1;
  CRoomInfo* room = rooms->GetTempRoomRegistered();
  if (room == nullptr) {
    ShowFailure(Failure{StoreFilePath(kRoomInfoFileName), u" ファイルを書き込めません。受信したメールは NEW フォルダに残し、次の起動で取り込みます。"});
    return;
  }
  std::unique_ptr<CDemmandLoadHandle> handle = OpenRoomIndex(*room);
  if (!handle) return;
  auto* store = dynamic_cast<CMailArticleData*>(handle->Object());
  if (handle->Lock(CDemmandLoadHandle::LockMode::Exclusive)) {
    if (store != nullptr) m_lastResult = store->ImportPending();
    // -1 tells the receiving mailbox's open windows that their list changed,
    // so that the mail left there shows without reopening the window.
    handle->Unlock(-1);
  }
  // What the load, the import and the sort had for the user.
  if (store != nullptr) {
    for (const StoreReport& report : store->TakeReports()) ShowFailure(report.failure, report.kind);
  }
  // The import saved its index itself; a save here fails only after a change since.
  if (const Outcome released = handle->Release(); !released) ShowFailure(released.Error());
  // The import and the sort changed what the server lists say of mail in
  // any mailbox: open windows recompute their rows, and the control center
  // hears of the changed mailboxes.
  (void)InvalidateAllDisplayInfo();
  NoteRoomsChanged();
}

}  // namespace taruvo

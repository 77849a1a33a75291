// The start-up import of NEW/ into the receiving room.
#include "appcore/datafiles/ReceivedMailImport.h"

#include <filesystem>
#include <system_error>

#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "store/files/DataFolder.h"
#include "store/files/QueueFolder.h"
#include "store/files/StoreReport.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/AllLoadedStores.h"
#include "store/room/CMailArticleData.h"
#include "store/room/RoomStoreOpen.h"

namespace taruvo {

namespace {

// Whether anything in NEW/ may be for the import. A queue that is not a
// plain folder (a link, a file) counts too: the import refuses it with a
// message rather than leaving it unexplained.
bool QueueMayHoldMail() {
  namespace fs = std::filesystem;
  const fs::path queue = QueueFolderPath();
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(queue, ec);
  if (ec || !fs::exists(status)) return false;
  if (!fs::is_directory(status)) return true;
  for (fs::directory_iterator it(queue, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename() != kQueueQuarantineFolder) return true;
  }
  return false;
}

}  // namespace

void StoreReceivedMailImport::ImportWaitingMail() {
  m_lastResult = 0;
  CRoomInfoArray* rooms = CurrentRoomRegistry();
  if (rooms == nullptr || !QueueMayHoldMail()) return;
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

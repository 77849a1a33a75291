// One predecessor mailbox into a new room: reading the mailbox, naming and
// registering the room, and the cases that copy nothing.
#include "migrate/OldMailBoxImport.h"

#include "foundation/files/CXXFile.h"
#include "foundation/files/DiskFile.h"
#include "migrate/CMailBoxDB.h"
#include "migrate/COldMailArticleData.h"
#include "migrate/ImportRoomName.h"
#include "migrate/OldLogQuestions.h"
#include "store/files/KillPoints.h"
#include "store/registry/CRoomInfo.h"
#include "store/registry/CRoomInfoArray.h"

namespace taruvo {

std::u16string_view PredecessorMailDomain() { return u"quorra.ne.jp"; }

OldMailBoxImport::OldMailBoxImport(CRoomInfoArray& registry, OldMailBoxImportHost& host,
                                   OldMailBoxImportProgress& progress, OldLogQuestions& questions)
    : m_registry(registry), m_host(host), m_progress(progress), m_questions(questions), m_opener(OpenDiskFile), m_sourceOpener(OpenDiskFile) {}

OldMailBoxImportResult OldMailBoxImport::ImportOldMailBox(const OldMailBoxImportRequest& request) {
  OldMailBoxImportResult result;
  result.counts.sourceName = request.mailbox;
  // A name from MBDB.DAT is joined into MAIL/<name>.TXT: only a plain file
  // name may be, never a path that leaves the folder.
  if (!IsSafeMailboxName(request.mailbox)) {
    result.messages.push_back(Failure{{}, request.mailbox + std::u16string(kUnsafeMailboxName)});
    return result;
  }
  COldMailArticleData old;
  const Outcome opened = old.Open(request.folder, request.mailbox, request.memberIds, m_questions);
  for (Failure& report : old.TakeReports()) result.messages.push_back(std::move(report));
  if (!opened) {
    result.messages.push_back(opened.Error());
    if (request.repairHint) result.messages.push_back(Failure{{}, std::u16string(kOldIndexRepairHint)});
    result.messages.push_back(Failure{{}, request.mailbox + std::u16string(kOldSourceUnreadable)});
    return result;
  }

  const ImportRoomName name = MakeImportRoomName(m_registry, request.mailbox, request.memberIds);
  CRoomInfo* room = m_registry.FindByName(name.name, true);
  if (room == nullptr) {
    result.messages.push_back(Failure{{}, name.name + u"\r\nメールボックスを作れないため、取り込みを中止します。"});
    return result;
  }
  room->name = name.name;
  result.roomId = room->id;
  m_host.AddRoomToTree(*room);
  // The room is known before it has files: a crash during the copy leaves
  // it empty, never files no room owns.
  if (!m_registry.Save()) {
    result.messages.push_back(Failure{{}, u"ROOMINFO.DAT ファイルに書き込めません。"});
  }
  StoreKillPoint("predecessor-room-registered");

  OldMailBoxImportCounts& counts = result.counts;
  counts.targetName = name.name;
  counts.numbered = name.numbered;
  // Articles the reader found pointing past the text log were counted in
  // the index; they stay counted here, as not importable.
  counts.total = static_cast<int32_t>(old.Records().size() + old.RecordsPastText());
  counts.notImportable = static_cast<int32_t>(old.RecordsPastText());

  if (old.Records().empty()) {
    m_progress.Open(counts);
    m_progress.Complete(counts);
    result.progressShown = true;
  } else {
    CXXFile source(COldMailArticleData::kTextBlockSize, m_sourceOpener);
    if (old.OpenTextFile(source)) {
      CopyIntoRoom(old, source, *room, result);
    } else {
      result.messages.push_back(Failure{{}, std::u16string(kOldTextCannotOpen)});
    }
  }
  if (!m_host.SaveAll()) {
    result.messages.push_back(Failure{{}, u"データを保存できませんでした。"});
  }
  return result;
}

}  // namespace taruvo

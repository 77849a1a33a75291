// Reading the predecessor's mailbox list.
#include "migrate/CMailBoxDB.h"

#include <optional>

#include "migrate/CMIdxRecordTable.h"
#include "migrate/COldMailArticleData.h"
#include "migrate/PredecessorFolder.h"
#include "platform/archive/ArchiveLists.h"
#include "platform/archive/CArchive.h"
#include "platform/outcome/Outcome.h"
#include "store/files/StoreObjectFile.h"

namespace taruvo {

TARUVO_IMPLEMENT_SERIAL(CMailBoxData, CObject, 0)
TARUVO_IMPLEMENT_SERIAL(CMailBoxDB, CObject, 0)

void CMailBoxData::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(0);
    ar.WriteString(name);
    ar.WriteU32(value);
    return;
  }
  (void)ar.ReadU32();
  name = ar.ReadString();
  value = ar.ReadU32();
}

void CMailBoxDB::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar.WriteU32(m_version);
    WriteObjectList(ar, m_mailboxes);
    return;
  }
  m_version = ar.ReadU32();
  std::vector<std::unique_ptr<CMailBoxData>> read = ReadObjectList<CMailBoxData>(ar);
  for (std::unique_ptr<CMailBoxData>& mailbox : read) {
    if (mailbox == nullptr) continue;
    if (IsSafeMailboxName(mailbox->name)) {
      m_mailboxes.push_back(std::move(mailbox));
    } else {
      m_refused.push_back(mailbox->name);
    }
  }
  m_loaded = true;
}

bool IsSafeMailboxName(std::u16string_view name) {
  if (name.empty() || name.size() > kMaxMailboxName || name == u"." || name == u"..") return false;
  for (const char16_t c : name) {
    if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\') return false;
  }
  return true;
}

Outcome LoadMailBoxDB(CMailBoxDB& list, const std::filesystem::path& folder) {
  const std::filesystem::path file = FindPredecessorFile(folder, "MBDB.DAT");
  std::optional<Failure> damage;
  if (LoadObjectFromFile(file.parent_path(), file.filename(), list, damage, u"メールファイルの設定")) return {};
  if (damage) return *damage;
  return Failure{file, {}};
}

void RegisterMigrateClasses() {
  RegisterArchiveClass(CMailBoxData::kRuntimeClass);
  RegisterArchiveClass(CMailBoxDB::kRuntimeClass);
  RegisterArchiveClass(CMIdxRecordTable::kRuntimeClass);
  RegisterArchiveClass(COldMailArticleData::kRuntimeClass);
}

}  // namespace taruvo

// Copying one mailbox of the predecessor program into a new room: every
// article that is mail becomes a record of the room (its id and article
// number its position in the old index, kept without the MIME kind bit so
// that the predecessor's decoder reads it), its text copied unchanged
// behind a status line and an optional "My-Account:" line. Articles of the
// send book, absence notices and binary mails are counted and left out.
//
// The new text log is written beside the room's files (LOG/L0000012.$T$)
// with its index ($I$), synced, and renamed into place; the store's load
// finishes or removes what a crash leaves of that, so the room is either
// empty or whole. A failed write keeps the articles that are whole.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/files/RawFile.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class COldMailArticleData;
class CRoomInfo;
class CXXFile;
class CRoomInfoArray;
class OldLogQuestions;

// What the progress dialog shows.
struct OldMailBoxImportCounts {
  std::u16string sourceName;
  std::u16string targetName;
  int32_t total = 0;
  int32_t imported = 0;
  int32_t received = 0;
  int32_t sent = 0;
  int32_t notImportable = 0;  // every kind left out, damaged ones included
  int32_t sendBook = 0;
  int32_t absenceNotices = 0;
  int32_t binaryMails = 0;
  bool numbered = false;
};

// The progress dialog's side. Open shows it (the main window is disabled
// while it imports); Refresh lets pending window events run; Complete puts
// it into its completed state and gives the main window back. Complete
// follows every Open, whatever happened.
class OldMailBoxImportProgress {
 public:
  virtual ~OldMailBoxImportProgress() = default;
  virtual void Open(const OldMailBoxImportCounts& counts) = 0;
  virtual void Refresh(const OldMailBoxImportCounts& counts) = 0;
  virtual void Complete(const OldMailBoxImportCounts& counts) = 0;
};

// What the import needs of the application.
class OldMailBoxImportHost {
 public:
  virtual ~OldMailBoxImportHost() = default;
  // Puts the new room under the root of the mailbox tree (telling the
  // control center when the tree took it).
  virtual void AddRoomToTree(const CRoomInfo& room) = 0;
  // Saves all settings and data; false when something could not be saved.
  [[nodiscard]] virtual bool SaveAll() = 0;
};

struct OldMailBoxImportRequest {
  std::filesystem::path folder;  // the predecessor's data folder
  std::u16string mailbox;        // the base name of MAIL/<name>.MIX and .TXT
  bool repairHint = false;       // offer the repair hint when the index fails
  std::vector<std::u16string> memberIds;
};

struct OldMailBoxImportResult {
  // The messages for the user, in order (empty when all went well).
  std::vector<Failure> messages;
  OldMailBoxImportCounts counts;
  uint32_t roomId = 0;     // 0 when no room was made
  bool progressShown = false;
};

// The mail domain of the online service the predecessor mailed through,
// appended to member ids in "My-Account:" lines.
std::u16string_view PredecessorMailDomain();

// The message texts, exactly as shown after the mailbox name (the first)
// or alone.
inline constexpr std::u16string_view kOldSourceUnreadable =
    u"\r\n取り込み元のデータを読めないため、このメールボックスの取り込みを中止します。";
inline constexpr std::u16string_view kOldTextCannotOpen =
    u"取り込み元のテキストファイルを開けないため、このメールボックスの取り込みを中止します。";
inline constexpr std::u16string_view kImportTargetNotEmpty = u"内部エラー：取り込み先が空でない";
inline constexpr std::u16string_view kUnsafeMailboxName =
    u"\r\nこの名前はファイル名に使えないため、このメールボックスの取り込みを中止します。";

class OldMailBoxImport {
 public:
  // registry: the program's rooms (installed as the stores' registry).
  OldMailBoxImport(CRoomInfoArray& registry, OldMailBoxImportHost& host, OldMailBoxImportProgress& progress,
                   OldLogQuestions& questions);

  // For tests: how the new text log is opened (a disk that fails).
  void SetTargetOpener(RawFileOpener opener) { m_opener = std::move(opener); }
  // For tests: how the predecessor's text log is opened (a disk that fails
  // to read).
  void SetSourceOpener(RawFileOpener opener) { m_sourceOpener = std::move(opener); }

  // The whole import of one mailbox; all outcomes are in the result.
  OldMailBoxImportResult ImportOldMailBox(const OldMailBoxImportRequest& request);

 private:
  void CopyIntoRoom(const COldMailArticleData& old, CXXFile& source, CRoomInfo& room,
                    OldMailBoxImportResult& result);

  CRoomInfoArray& m_registry;
  OldMailBoxImportHost& m_host;
  OldMailBoxImportProgress& m_progress;
  OldLogQuestions& m_questions;
  RawFileOpener m_opener;
  RawFileOpener m_sourceOpener;
};

}  // namespace taruvo

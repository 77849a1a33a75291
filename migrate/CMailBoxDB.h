// The predecessor program's list of mailboxes (MBDB.DAT in its data
// folder), read only: each mailbox's name is the base name of its index and
// text log under MAIL/.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/archive/CObject.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CMailBoxData : public CObject {
  TARUVO_DECLARE_SERIAL(CMailBoxData)

 public:
  // The program only reads these files; storing writes the same form.
  void Serialize(CArchive& ar) override;

  std::u16string name;
  uint32_t value = 1;  // kept as read, not used
};

class CMailBoxDB : public CObject {
  TARUVO_DECLARE_SERIAL(CMailBoxDB)

 public:
  // Loading: empty entries are skipped; a mailbox whose name could not be
  // a plain file name (IsSafeMailboxName) is kept out of Mailboxes and its
  // name goes to Refused. Storing writes the same form.
  void Serialize(CArchive& ar) override;

  const std::vector<std::unique_ptr<CMailBoxData>>& Mailboxes() const { return m_mailboxes; }
  const std::vector<std::u16string>& Refused() const { return m_refused; }
  bool Loaded() const { return m_loaded; }

 private:
  uint32_t m_version = 0;
  std::vector<std::unique_ptr<CMailBoxData>> m_mailboxes;
  std::vector<std::u16string> m_refused;
  bool m_loaded = false;
};

// True when name can only name a file in MAIL/ itself: not empty, at most
// kMaxMailboxName characters, no path separator, no control character or
// NUL, and not "." or "..".
inline constexpr size_t kMaxMailboxName = 200;
[[nodiscard]] bool IsSafeMailboxName(std::u16string_view name);

// Reads MBDB.DAT of the predecessor's data folder into list (shown as
// "読み込み中(メールファイルの設定)"). A missing file is a failure without text; a
// damaged one names the file and " ファイルが破損しています。".
[[nodiscard]] Outcome LoadMailBoxDB(CMailBoxDB& list, const std::filesystem::path& folder);

// Registers the classes an archive of the predecessor's files may create.
void RegisterMigrateClasses();

}  // namespace taruvo

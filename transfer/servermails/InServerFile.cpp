// INSERVER.DAT: the server-mail lists as byte lines in the two-generation
// settings container.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "foundation/files/CFileMode.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/services/UserPrompt.h"
#include "store/files/KillPoints.h"
#include "transfer/servermails/CReceiveMailList.h"

namespace taruvo {
namespace {

// Turns the server-mail lists into lines of text and back, and ties that text to the container
// file and the journal. Reading goes from ParseInServerText through ReadList to ReadItemLines; all
// three advance one LineCursor, so each level goes on where the inner one stopped. The journal
// shares the item format through InServerItemText and ParseInServerItem. Load parses the file
// before it replays the journal, and Save removes the journal only after the new file is
// committed.
void WriteLine(std::string& out, std::string_view line) { out.append(line).append("\n"); }

// The text's lines as the file layer reads them: up to each LF, CRs dropped.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : m_rest(text) {}
  // The end is tested on the remaining text, not on the line, so empty lines are delivered but a
  // final LF adds none: "a\r\n\nb\n" gives "a", "" and "b".
  bool Next(std::string& line) {
    if (m_rest.empty()) return false;
    const size_t lf = m_rest.find('\n');
    const std::string_view raw = m_rest.substr(0, lf);
    // Without an LF the whole rest is taken. lf + 1 would wrap from npos to 0 there, remove
    // nothing and make the caller's loop endless.
    m_rest.remove_prefix(lf == std::string_view::npos ? m_rest.size() : lf + 1);
    line.clear();
    for (char c : raw) {
      if (c != '\r') line += c;
    }
    return true;
  }

 private:
  std::string_view m_rest;
};

// Pads to eight digits, so 255 becomes "000000FF"; the buffer has room for these and the
// terminator.
std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// "%I64d": an optional sign and decimal digits; false when there are none.
bool ReadInt64(std::string_view text, int64_t& value) {
  // The view need not end in a NUL, so sscanf gets a copy. Text after the digits is ignored:
  // "12ab" gives 12.
  return std::sscanf(std::string(text).c_str(), "%" SCNd64, &value) == 1;
}

// Text without hex digits gives 0, so unlike ReadInt64 the caller cannot tell a damaged value from
// a real zero.
uint32_t ReadHex32(std::string_view text) {
  unsigned long value = 0;
  if (std::sscanf(std::string(text).c_str(), "%lx", &value) != 1) return 0;
  return static_cast<uint32_t>(value);
}

// On success value points into line and is valid only until that line is changed or read anew; on
// failure it keeps its old content.
bool StartsWith(std::string_view line, std::string_view key, std::string_view& value) {
  if (!line.starts_with(key)) return false;
  value = line.substr(key.size());
  return true;
}

// Compares just the first five characters, so "LIST:" and "List: x" open a list as well as the
// "List:" that InServerFileText writes.
bool StartsListNoCase(std::string_view line) {
  if (line.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != "list:"[i]) return false;
  }
  return true;
}

// Reads up to the item's closing line or the end of the text. Unknown keys are skipped, and a
// field whose line is missing keeps the value the item was created with, as does a decimal field
// without a number.
void ReadItemLines(LineCursor& file, CReceiveMailItem& item) {
  std::string line;
  while (file.Next(line)) {
    if (!line.empty() && line[0] == '/') return;
    std::string_view value;
    int64_t number = 0;
    if (StartsWith(line, "ID=", value)) {
      if (ReadInt64(value, number)) item.ID = static_cast<uint64_t>(number);
    } else if (StartsWith(line, "UIDL=", value)) {
      item.UIDL = value;
    } else if (StartsWith(line, "MsgID=", value)) {
      item.MsgID = value;
    } else if (StartsWith(line, "Time=", value)) {
      item.Time = ReadHex32(value);
    } else if (StartsWith(line, "TimeSeen=", value)) {
      if (ReadInt64(value, number)) item.TimeSeen = number;
    } else if (StartsWith(line, "Flags=", value)) {
      item.Flags = ReadHex32(value);
    } else if (StartsWith(line, "Size=", value)) {
      if (ReadInt64(value, number)) item.Size = number;
    }
  }
}

void ReadList(LineCursor& file, CReceiveMailList& list) {
  std::string line;
  while (file.Next(line)) {
    if (line == "//") return;
    std::string_view value;
    if (StartsWith(line, "AccountID=", value)) {
      list.AccountID = ReadHex32(value);
    } else if (line.starts_with("Item:")) {
      auto item = CReceiveMailItem::Create();
      // This moves the shared cursor past the item's "/", so the loop resumes at the next "Item:"
      // or at the list's "//".
      ReadItemLines(file, *item);
      list.Items.push_back(std::move(item));
    }
  }
}

}  // namespace

std::string InServerItemText(const CReceiveMailItem& item) {
  std::string out;
  WriteLine(out, "Item:");
  // Written as signed because ReadItemLines reads it as signed and casts back: an ID with all 64
  // bits set goes out as "-1" and returns unchanged.
  WriteLine(out, "ID=" + std::to_string(static_cast<int64_t>(item.ID)));
  WriteLine(out, "UIDL=" + item.UIDL);
  WriteLine(out, "MsgID=" + item.MsgID);
  WriteLine(out, "Time=" + Hex8(item.Time));
  WriteLine(out, "TimeSeen=" + std::to_string(item.TimeSeen));
  WriteLine(out, "Flags=" + Hex8(item.Flags));
  WriteLine(out, "Size=" + std::to_string(item.Size));
  WriteLine(out, "/");
  return out;
}

// The first two lines must be the account id and "Item:", in that order. After them nothing fails,
// so a true result does not promise a UIDL; the journal's Replay checks for that itself. accountId
// may already be set when false is returned.
bool ParseInServerItem(std::string_view text, uint32_t& accountId, CReceiveMailItem& item) {
  LineCursor file(text);
  std::string line;
  std::string_view value;
  if (!file.Next(line) || !StartsWith(line, "AccountID=", value)) return false;
  accountId = ReadHex32(value);
  if (!file.Next(line) || line != "Item:") return false;
  ReadItemLines(file, item);
  return true;
}

void ParseInServerText(std::string_view text, CReceiveMailLists& lists) {
  // With the byte order mark left in place the first line would not start with "List:", and the
  // whole first list would be skipped.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  LineCursor file(text);
  std::string line;
  while (file.Next(line)) {
    if (!StartsListNoCase(line)) continue;
    auto list = std::make_unique<CReceiveMailList>(lists.DataFolder(), 0);
    ReadList(file, *list);
    list->Normalize();
    // Lists are appended to those already in memory; nothing is cleared first.
    lists.Lists.push_back(std::move(list));
  }
}

std::string InServerFileText(const CReceiveMailLists& lists) {
  std::string out;
  for (const auto& list : lists.Lists) {
    WriteLine(out, "List:");
    WriteLine(out, "AccountID=" + Hex8(list->AccountID));
    for (const auto& item : list->Items) out += InServerItemText(*item);
    WriteLine(out, "//");
  }
  return out;
}

// The replay comes after the parsing because it skips items whose UIDL a list already holds, which
// it can only see once the file's lists are in place.
bool CReceiveMailLists::Load() {
  const std::filesystem::path base = m_dataFolder / "INSERVER.DAT";
  CTripleFile file;
  const bool opened = file.Open(base, CFileMode::modeRead, u"", maxFileBytes);
  if (opened) ParseInServerText(file.GetContents(), *this);
  // Items added after the last full save, also when the file itself is missing.
  m_journal.Replay(*this);
  // No generation at all counts as success with no lists from the file; false means that one
  // exists but could not be opened.
  return opened || !AnyGenerationExists(base);
}

// Every failure up to the commit leaves the journal as it is, so its records can still be
// replayed. False can also mean that the file was written but the journal could not be removed.
bool CReceiveMailLists::Save() {
  const std::string text = InServerFileText(*this);
  if (text.size() > maxFileBytes) {
    // Refused before the container's 32-bit write could cut it short.
    CurrentPrompt().Message(kInServerFileTooLargeText, UserPrompt::Kind::Error);
    return false;
  }
  CTripleFile file;
  if (!file.Open(m_dataFolder / "INSERVER.DAT", CFileMode::modeCreate | CFileMode::modeWrite, u"", maxFileBytes)) {
    return false;
  }
  file.Write(text.data(), static_cast<uint32_t>(text.size()));
  if (!file.Commit()) return false;
  StoreKillPoint("inserver.saved");
  // The file now holds what the journal recorded; replaying it again would
  // add nothing, so a crash before the removal is harmless.
  return m_journal.Discard();
}

// The item must already be in the lists: when the append fails, the full save writes what the
// lists hold and does not look at the item passed here.
bool CReceiveMailLists::SaveAddedItem(uint32_t accountId, const CReceiveMailItem& item, InServerJournal::Sync sync) {
  return m_journal.Append(accountId, item, sync) || Save();
}

// A failed sync is made good by a full save, which writes the unsynced items from memory.
bool CReceiveMailLists::SyncAddedItems() { return m_journal.SyncAppended() || Save(); }

// Costs no write when the journal has nothing pending.
bool CReceiveMailLists::FoldJournal() { return !m_journal.Pending() || Save(); }

}  // namespace taruvo

// INSERVER.DAT: the server-mail lists as byte lines in the two-generation
// settings container.
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "foundation/CFileMode.h"
#include "foundation/CTripleFile.h"
#include "platform/FileErrors.h"
#include "transfer/CReceiveMailList.h"

namespace taruvo {
namespace {

// Stores the lists as nested blocks of key lines: "List:" runs to "//", and each "Item:" within it
// runs to "/". Load finds the list starts and passes the open file to ReadList, which passes it to
// ReadItem; they share one read position, so each must consume its block's closing line before
// returning. Save writes the same structure, and the two sides have to change together.
void WriteLine(CTripleFile& file, std::string_view line) {
  file.Write(line.data(), static_cast<uint32_t>(line.size()));
  file.WriteByte('\n');
}

// Pads to eight upper-case digits: 255 gives "000000FF".
std::string Hex8(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", value);
  return text;
}

// "%I64d": an optional sign and decimal digits; false when there are none.
bool ReadInt64(std::string_view text, int64_t& value) {
  // sscanf needs a terminated string, which a view does not guarantee, hence the copy.
  return std::sscanf(std::string(text).c_str(), "%" SCNd64, &value) == 1;
}

// Text that is not a hex number reads as 0, whereas ReadInt64 reports failure and lets the caller
// keep the old value.
uint32_t ReadHex32(std::string_view text) {
  unsigned long value = 0;
  if (std::sscanf(std::string(text).c_str(), "%lx", &value) != 1) return 0;
  return static_cast<uint32_t>(value);
}

// `value` is set only on a match and points into `line`, so it is valid only until the next line
// is read.
bool StartsWith(std::string_view line, std::string_view key, std::string_view& value) {
  if (!line.starts_with(key)) return false;
  value = line.substr(key.size());
  return true;
}

// Compares just the first five characters, so "LIST:" and "list: x" both start a list. The cast is
// needed because tolower is undefined for negative char values.
bool StartsListNoCase(std::string_view line) {
  if (line.size() < 5) return false;
  for (size_t i = 0; i < 5; ++i) {
    if (std::tolower(static_cast<unsigned char>(line[i])) != "list:"[i]) return false;
  }
  return true;
}

// Keys may come in any order and unknown ones are skipped. The end of the file also ends the item,
// keeping the fields read so far.
void ReadItem(CTripleFile& file, CReceiveMailItem& item) {
  std::string line;
  while (file.ReadLine(line)) {
    if (!line.empty() && line[0] == '/') return;
    std::string_view value;
    int64_t number = 0;
    if (StartsWith(line, "ID=", value)) {
      // Save writes the unsigned ID as a signed number, so one with the top bit set appears
      // negative; the cast back restores the same bits.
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

void ReadList(CTripleFile& file, CReceiveMailList& list) {
  std::string line;
  while (file.ReadLine(line)) {
    if (line == "//") return;
    std::string_view value;
    if (StartsWith(line, "AccountID=", value)) {
      list.AccountID = ReadHex32(value);
    } else if (line.starts_with("Item:")) {
      auto item = CReceiveMailItem::Create();
      ReadItem(file, *item);
      list.Items.push_back(std::move(item));
    }
  }
}

}  // namespace

void CReceiveMailLists::Load() {
  try {
    CTripleFile file;
    if (!file.Open(m_dataFolder / "INSERVER.DAT", CFileMode::modeRead, u"")) return;
    std::string line;
    while (file.ReadLine(line)) {
      // A byte-order mark before the first "List:" would keep that line from matching and lose the
      // list.
      if (line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
      if (!StartsListNoCase(line)) continue;
      // The account id stays 0 unless the block has an AccountID line.
      auto list = std::make_unique<CReceiveMailList>(m_dataFolder, 0);
      ReadList(file, *list);
      list->Normalize();
      // Appends to the lists already held; nothing is cleared first.
      Lists.push_back(std::move(list));
    }
  } catch (const CFileException&) {
    // What was read stays; the container reports damage itself.
  }
}

bool CReceiveMailLists::Save() const {
  CTripleFile file;
  if (!file.Open(m_dataFolder / "INSERVER.DAT", CFileMode::modeCreate | CFileMode::modeWrite, u"")) return false;
  for (const auto& list : Lists) {
    WriteLine(file, "List:");
    WriteLine(file, "AccountID=" + Hex8(list->AccountID));
    for (const auto& item : list->Items) {
      WriteLine(file, "Item:");
      WriteLine(file, "ID=" + std::to_string(static_cast<int64_t>(item->ID)));
      WriteLine(file, "UIDL=" + item->UIDL);
      WriteLine(file, "MsgID=" + item->MsgID);
      WriteLine(file, "Time=" + Hex8(item->Time));
      WriteLine(file, "TimeSeen=" + std::to_string(item->TimeSeen));
      WriteLine(file, "Flags=" + Hex8(item->Flags));
      WriteLine(file, "Size=" + std::to_string(item->Size));
      WriteLine(file, "/");
    }
    WriteLine(file, "//");
  }
  return file.Commit();
}

}  // namespace taruvo

// The room registry and ROOMINFO.DAT.
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomInfoLoad.h"

#include <algorithm>

#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/text/TextCompare.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/DataFolder.h"
#include "store/files/RoomFacts.h"
#include "store/files/RoomFiles.h"
#include "store/registry/RoomInfoNumbers.h"

namespace taruvo {
namespace {

// Keeps the room records in memory and moves them to and from ROOMINFO.DAT. Load opens the file
// and passes its lines through Read to ReadLines, which rebuilds the list and has SortAndDedupe
// put it in order; Save writes the same text through Write. Lookups by id are binary searches, so
// m_rooms must stay ascending with unique ids. FindByName and GetTempRoom scan the list instead,
// taking the first match in id order, and make a missing room through GetRoom, which picks an id
// with ChooseNewId and places the record with Insert.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && CompareWideNNoCase(a, b, a.size()) == 0;
}

Failure ProblemsReport(const std::filesystem::path& path, const RoomInfoLoad& load) {
  std::u16string text = u" に次の問題がありました。\r\n";
  for (const std::u16string& problem : load.problems) text += problem + u"\r\n";
  for (const std::filesystem::path& kept : load.keptAside) text += u"元のファイルを残しました: " + WideFromPath(kept) + u"\r\n";
  return Failure{path, std::move(text)};
}

}  // namespace

RoomInfoLoad CRoomInfoArray::Load() {
  RoomInfoLoad load;
  const std::filesystem::path base = StoreFilePath(kRoomInfoFileName);
  CTripleFile file;
  if (file.Open(base, 0, std::u16string_view())) {
    load.loaded = true;
    Read(file, load.problems);
    file.Close();
    if (!load.problems.empty()) {
      // The copies are made before the report is built, because ProblemsReport lists the paths in
      // keptAside.
      load.keptAside = KeepGenerationsAside(base);
      load.report = ProblemsReport(base, load);
    }
  } else if (AnyGenerationExists(base)) {
    // The container has told the user; keep what is there from the next save.
    load.keptAside = KeepGenerationsAside(base);
  }
  return load;
}

bool CRoomInfoArray::Save() const {
  CTripleFile file;
  GenerationHeader header{};
  header[0] = kRoomInfoFormatVersion;
  file.SetHeader(header);
  (void)file.Open(StoreFilePath(kRoomInfoFileName), 3, std::u16string_view());
  Write(file);
  return file.Commit();
}

void CRoomInfoArray::Write(CTripleFile& file) const {
  file.WriteText(u"[COMMON DATA]\n");
  // The common rule goes out before the first [ROOM] line, so on reading ReadLines handles it
  // itself instead of passing it to ReadSection.
  file.WriteText(u"ADEL=" + FormatAutoDelete(commonRule) + u"\n");
  for (const std::unique_ptr<CRoomInfo>& room : m_rooms) {
    file.WriteText(u"[ROOM]\n");
    room->WriteSection(file);
  }
}

void CRoomInfoArray::Read(CTripleFile& file, std::vector<std::u16string>& problems) {
  std::vector<std::u16string> lines;
  for (std::u16string line; file.ReadTextLine(line);) lines.push_back(line);
  ReadLines(lines, problems);
}

void CRoomInfoArray::ReadLines(std::span<const std::u16string> lines, std::vector<std::u16string>& problems) {
  // Only the rooms are reset; commonRule keeps its present value when the text has no ADEL= line.
  m_rooms.clear();
  size_t next = 0;
  while (next < lines.size()) {
    const std::u16string& line = lines[next++];
    if (line == u"[ROOM]") {
      auto room = std::make_unique<CRoomInfo>();
      room->ReadSection(lines, next);
      // To GetRoom an id of 0 means "choose one", so no stored room may carry it; the record is
      // dropped and named in problems.
      if (room->id == 0) {
        problems.push_back(u"メールボックス「" + room->ShownName() + u"」の番号 (id=) がないか 1 から 9999999 の範囲外です。このメールボックスは読み込みませんでした。");
        continue;
      }
      // Rooms read from the file bypass Insert, so the back pointer is set here. They are appended
      // in file order, and LowerBound must not be used until SortAndDedupe has run.
      room->m_registry = this;
      m_rooms.push_back(std::move(room));
    } else if (line.starts_with(u"ADEL=")) {
      ParseAutoDelete(commonRule, std::u16string_view(line).substr(5));
    }
  }
  SortAndDedupe(&problems);
}

void CRoomInfoArray::SortAndDedupe(std::vector<std::u16string>* problems) {
  // The sort is stable so that rooms sharing an id keep their file order and std::unique retains
  // the earlier one: 5 (A), 3, 5 (B) becomes 3, 5 (A), 5 (B), and B is dropped.
  std::stable_sort(m_rooms.begin(), m_rooms.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
  auto same = [problems](const std::unique_ptr<CRoomInfo>& kept, const std::unique_ptr<CRoomInfo>& other) {
    if (kept->id != other->id) return false;
    if (problems) {
      problems->push_back(u"メールボックスの番号 " + FormatRoomInfoNumber(other->id) + u" が重複しています。「" + kept->ShownName() +
                          u"」を残し、「" + other->ShownName() + u"」は読み込みませんでした。");
    }
    return true;
  };
  m_rooms.erase(std::unique(m_rooms.begin(), m_rooms.end(), same), m_rooms.end());
}

// Gives the first room whose id is not below the one asked for, or the end. With ids 3 and 7,
// asking for 5 gives room 7, so callers looking for an exact room must compare the id again.
std::vector<std::unique_ptr<CRoomInfo>>::iterator CRoomInfoArray::LowerBound(uint32_t id) {
  return std::lower_bound(m_rooms.begin(), m_rooms.end(), id, [](const auto& room, uint32_t v) { return room->id < v; });
}

// Walks the candidates and the sorted rooms side by side. With rooms 1, 2 and 4 and leftover files
// for 3, it passes 1 to 4 and returns 5. A duplicate id would stall the room index and let a used
// id through. 0 means that no id is free.
uint32_t CRoomInfoArray::ChooseNewId() const {
  uint32_t candidate = 1;
  size_t room = 0;
  while (candidate <= kMaxRoomId) {
    if (room < m_rooms.size() && m_rooms[room]->id == candidate) {
      ++candidate;
      ++room;
    } else if (RoomFilesExist(candidate)) {
      ++candidate;
    } else {
      return candidate;
    }
  }
  return 0;
}

CRoomInfo* CRoomInfoArray::GetRoom(uint32_t id, bool create) {
  if (id == 0) {
    if (!create) return nullptr;
    id = ChooseNewId();
    if (id == 0) return nullptr;
  }
  if (id > kMaxRoomId) return nullptr;
  auto it = LowerBound(id);
  if (it != m_rooms.end() && (*it)->id == id) return it->get();
  if (!create) return nullptr;
  auto room = std::make_unique<CRoomInfo>();
  room->id = id;
  room->name = Utf8ToUtf16(FormatRoomFileName(id));
  // Always 0 for an id from ChooseNewId, which skips ids that have files; 1 arises when a caller
  // names an id whose files outlived its record.
  room->filesExisted = RoomFilesExist(id) ? 1 : 0;
  return Insert(std::move(room));
}

CRoomInfo* CRoomInfoArray::Insert(std::unique_ptr<CRoomInfo> room) {
  room->m_registry = this;
  auto it = LowerBound(room->id);
  // The vector moves only the owning pointers, so room pointers handed out earlier stay valid
  // through inserts, until the room is removed or the list is read again.
  return m_rooms.insert(it, std::move(room))->get();
}

CRoomInfo* CRoomInfoArray::FindByName(std::u16string_view name, bool create) {
  for (const std::unique_ptr<CRoomInfo>& room : m_rooms) {
    if (EqualsNoCase(room->name, name)) return room.get();
  }
  if (!create) return nullptr;
  CRoomInfo* room = GetRoom(0, true);
  if (room) room->name = name;
  return room;
}

CRoomInfo* CRoomInfoArray::GetTempRoom(bool create) {
  for (const std::unique_ptr<CRoomInfo>& room : m_rooms) {
    if (room->temporary != 0) {
      room->threading = 0;
      return room.get();
    }
  }
  if (!create) return nullptr;
  CRoomInfo* room = GetRoom(0, true);
  if (room) {
    room->temporary = 1;
    room->threading = 0;
  }
  return room;
}

CRoomInfo* CRoomInfoArray::GetTempRoomRegistered() {
  if (CRoomInfo* room = GetTempRoom(false)) return room;
  CRoomInfo* room = GetTempRoom(true);
  if (room == nullptr) return nullptr;
  if (Save()) return room;
  // This destroys the record room points to, so the pointer must not be used afterwards.
  RemoveRoom(room->id);
  return nullptr;
}

void CRoomInfoArray::RemoveRoom(uint32_t id) {
  auto it = LowerBound(id);
  if (it != m_rooms.end() && (*it)->id == id) m_rooms.erase(it);
}

}  // namespace taruvo

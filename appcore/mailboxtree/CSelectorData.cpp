/*
 * Turns the mailbox tree into lines of text and back, and keeps a map from room id to node beside
 * it. Loading tries the main file, then the backup, and in both cases lets the registry add its
 * rooms afterwards. In the text a line's first character tells its role: 1 opens a folder, 2 is a
 * mailbox and 0 closes the open folder. The map holds plain pointers into the tree, so code that
 * adds or removes nodes directly must call NoteNodesChanged before the next lookup.
 */
#include "appcore/mailboxtree/CSelectorData.h"

#include <algorithm>
#include <utility>

#include "codec/header/HeaderSafety.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/text/WideText.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfoArray.h"

namespace taruvo {

namespace {

// The decimal number at the start of text (blanks before it skipped), or
// none when there is no digit; values past the room ids read as one past them.
std::optional<uint32_t> SelectorLeadingNumber(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == u' ') ++i;
  if (i == text.size() || text[i] < u'0' || text[i] > u'9') return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Clamping at every digit keeps a long run of digits from overflowing: once the value is
    // kMaxRoomId + 1, further digits leave it there, and the caller sees an id out of range.
    value = std::min<uint64_t>(value * 10 + (text[i] - u'0'), uint64_t{kMaxRoomId} + 1);
  }
  return static_cast<uint32_t>(value);
}

}  // namespace

// Only text ended by LF becomes a line: "a\nb" gives "a" alone. FormatText ends its last line too,
// so its text loses nothing here.
std::vector<std::u16string> SplitSelectorText(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\n') {
      lines.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

std::u16string DropControlCharacters(std::u16string_view name) {
  std::u16string kept;
  kept.reserve(name.size());
  for (const char16_t c : name) {
    if (c >= 0x20 && c != 0x7F) kept.push_back(c);
  }
  return kept;
}

CSelectorData::CSelectorData(CRoomInfoArray* rooms) : m_rooms(rooms) { m_root.label = kSelectorRootLabel; }

void CSelectorData::Clear() {
  m_root.children.clear();
  m_root.expanded = false;
  m_index.clear();
  // An empty map is right for an empty tree, so no rebuild is needed.
  m_indexValid = true;
}

std::u16string CSelectorData::RoomName(uint32_t roomId) const {
  if (m_rooms == nullptr) return {};
  const CRoomInfo* room = m_rooms->GetRoom(roomId, true);
  return room ? room->name : std::u16string();
}

SelectorLoad CSelectorData::Load(const std::filesystem::path& dataFolder) {
  SelectorLoad load;
  // Cleared first, so that a load which falls back to the backup does not keep the true of an
  // earlier one.
  m_readComplete = false;
  const std::filesystem::path base = dataFolder / kSelectorFileName;
  if (ReadFile(base, load.problems)) {
    load.readComplete = m_readComplete = true;
    // The rooms are added before the backup is written, so the backup holds them too. A backup
    // that cannot be written is reported but does not fail the load.
    if (m_rooms) m_rooms->AddRoomsToSelector(*this);
    if (Outcome backup = WriteFile(dataFolder / kSelectorBackupName); !backup) load.backupFailure = backup.Error();
    return load;
  }
  // Generations that exist but did not read stay as they are until the
  // user has had a chance at them: the next save writes over one of them.
  if (AnyGenerationExists(base)) load.keptAside = KeepGenerationsAside(base);
  // Set even when the backup cannot be read either. ReadFile has then emptied the tree, and the
  // registry's rooms alone fill it.
  load.fromBackup = true;
  (void)ReadFile(dataFolder / kSelectorBackupName, load.problems);
  if (m_rooms) m_rooms->AddRoomsToSelector(*this);
  return load;
}

bool CSelectorData::ReadFile(const std::filesystem::path& path, std::vector<std::u16string>& problems) {
  Clear();
  CTripleFile file;
  if (!file.Open(path, 0, std::u16string_view())) return false;
  std::vector<std::u16string> lines;
  for (std::u16string line; file.ReadTextLine(line);) lines.push_back(std::move(line));
  file.Close();
  ReadLines(lines, problems);
  return true;
}

// current is the folder that takes the next node. The lines "1Work\t1", "25", "0", "27" give an
// expanded folder Work holding mailbox 5, with mailbox 7 beside it under the root.
void CSelectorData::ReadLines(std::span<const std::u16string> lines, std::vector<std::u16string>& problems) {
  Clear();
  m_index.reserve(lines.size());
  std::vector<std::pair<uint32_t, SelectorNode*>> mailboxes;
  SelectorNode* current = &m_root;
  for (const std::u16string& line : lines) {
    if (line.empty()) continue;
    const std::u16string_view rest = std::u16string_view(line).substr(1);
    switch (line[0]) {
      case u'0':
        // A surplus 0 line at the root is ignored, so current is never null.
        if (current->parent != nullptr) current = current->parent;
        break;
      case u'1': {
        const size_t tab = rest.find(u'\t');
        std::u16string name(rest.substr(0, tab));
        if (HasControlCharacter(name)) {
          name = DropControlCharacters(name);
          problems.push_back(u"フォルダ名「" + name + u"」から制御文字を取り除きました。");
        }
        // A folder line without a tab, or without a number after it, reads as collapsed.
        const bool expanded = tab != std::u16string_view::npos && SelectorLeadingNumber(rest.substr(tab + 1)).value_or(0) != 0;
        current = current->Append(SelectorNode::MakeFolder(std::move(name), expanded));
        break;
      }
      case u'2': {
        const std::optional<uint32_t> id = SelectorLeadingNumber(rest);
        if (!id || *id == 0 || *id > kMaxRoomId) {
          problems.push_back(u"メールボックスの番号「" + std::u16string(rest) + u"」は 1 から 9999999 の範囲外です。読み飛ばしました。");
          break;
        }
        // The id is claimed before a node is made, so a repeated id adds no second node and the
        // first place in the file wins.
        const auto [entry, added] = m_index.emplace(*id, nullptr);
        if (!added) {
          problems.push_back(u"メールボックス " + Utf8ToUtf16(std::to_string(*id)) + u" が二度現れました。二度目を読み飛ばしました。");
          break;
        }
        // The label stays empty until NameMailboxes fills it for all mailboxes together.
        entry->second = current->Append(SelectorNode::MakeMailbox(*id, {}));
        mailboxes.emplace_back(*id, entry->second);
        break;
      }
      // Lines with another first character are skipped without a problem entry, among them the
      // comment line FormatText writes first.
      default:
        break;
    }
  }
  NameMailboxes(mailboxes);
  m_indexValid = true;
}

// Names the mailboxes read in one walk of the registry in id order. A
// search of the registry for each of them went through a pointer to a
// room at every step, a miss of the processor's cache each once the rooms
// are many: the load grew faster than the tree.
void CSelectorData::NameMailboxes(std::vector<std::pair<uint32_t, SelectorNode*>>& mailboxes) {
  if (m_rooms == nullptr) return;
  // Both sides must be in ascending id order, because room only moves forward. With mailboxes 3
  // and 8 and rooms 3, 5 and 8, the walk names 3, steps over 5 and names 8.
  std::sort(mailboxes.begin(), mailboxes.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::pair<uint32_t, SelectorNode*>> unregistered;
  size_t room = 0;
  const size_t rooms = m_rooms->size();
  for (const auto& [id, node] : mailboxes) {
    while (room < rooms && (*m_rooms)[room].id < id) ++room;
    if (room < rooms && (*m_rooms)[room].id == id) {
      node->label = (*m_rooms)[room].name;
    } else {
      unregistered.emplace_back(id, node);
    }
  }
  // Rooms the registry lacks are made (named after their files), after
  // the walk: making one moves the registry's rooms.
  for (const auto& [id, node] : unregistered) node->label = RoomName(id);
}

// Folder ends are written late, when the walk reaches a node that is not deeper. A collapsed
// folder A holding mailbox 5, followed by mailbox 7 at A's level, gives "1A\t0", "25", "0", "27".
std::u16string CSelectorData::FormatText() const {
  std::u16string text = kSelectorFileComment;
  text += u'\n';
  // The depths of the folders whose children are being written: a node at
  // or above a folder's depth ends that folder first.
  std::vector<size_t> open;
  WalkSelectorNodes(m_root, [&](const SelectorNode& node, size_t depth) {
    if (node.IsRoot()) return true;
    while (!open.empty() && open.back() >= depth) {
      text += u"0\n";
      open.pop_back();
    }
    if (node.IsMailbox()) {
      text += u'2' + Utf8ToUtf16(std::to_string(node.roomId)) + u'\n';
    } else {
      text += u'1' + node.label + (node.expanded ? u"\t1\n" : u"\t0\n");
      open.push_back(depth);
    }
    return true;
  });
  // No later node ends the folders still open after the walk, so their 0 lines are written here.
  for (size_t i = 0; i < open.size(); ++i) text += u"0\n";
  return text;
}

// Success is judged by Commit alone.
Outcome CSelectorData::WriteFile(const std::filesystem::path& path) const {
  CTripleFile file;
  (void)file.Open(path, 3, std::u16string_view());
  file.WriteText(FormatText());
  if (!file.Commit()) return Failure{path, kSelectorCannotWrite};
  return {};
}

Outcome CSelectorData::Save(const std::filesystem::path& dataFolder) const {
  return WriteFile(dataFolder / kSelectorFileName);
}

void CSelectorData::RebuildIndex() {
  m_index.clear();
  WalkSelectorNodes(m_root, [this](SelectorNode& node, size_t) {
    // emplace keeps the first node in tree order if two carry the same id.
    if (node.IsMailbox()) m_index.emplace(node.roomId, &node);
    return true;
  });
  m_indexValid = true;
}

void CSelectorData::ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const {
  WalkSelectorNodes(m_root, [&visit](const SelectorNode& node, size_t) {
    if (node.IsMailbox()) visit(node.roomId);
    return true;
  });
}

SelectorNode* CSelectorData::FindRoom(uint32_t roomId) {
  if (!m_indexValid) RebuildIndex();
  const auto it = m_index.find(roomId);
  return it == m_index.end() ? nullptr : it->second;
}

bool CSelectorData::AddRoomNode(uint32_t roomId, std::optional<std::u16string_view> name) {
  // FindRoom also rebuilds a stale map, so the entry added below goes into a current one.
  if (roomId == 0 || roomId > kMaxRoomId || FindRoom(roomId) != nullptr) return false;
  m_index[roomId] =
      m_root.Append(SelectorNode::MakeMailbox(roomId, name ? std::u16string(*name) : RoomName(roomId)));
  return true;
}

CRoomInfo* CSelectorData::GetNthRoom(size_t n, std::u16string& name) {
  name.clear();
  const SelectorNode* found = nullptr;
  size_t seen = 0;
  WalkSelectorNodes(m_root, [&](const SelectorNode& node, size_t) {
    // Counting starts at 1, so n = 0 finds nothing. Once found is set, the walk stops.
    if (node.IsMailbox() && ++seen == n) found = &node;
    return found == nullptr;
  });
  if (found == nullptr) return nullptr;
  name = found->label;
  // Without a registry the result is null although name has been filled.
  return m_rooms ? m_rooms->GetRoom(found->roomId, true) : nullptr;
}

// Counts mailbox nodes only; folders are walked through but add nothing.
size_t CSelectorData::MailboxCount() const {
  size_t count = 0;
  ForEachMailbox([&count](uint32_t) { ++count; });
  return count;
}

}  // namespace taruvo

// The mailbox tree: folders and mailboxes in the user's order under one
// root, kept in SELECTOR.DAT with SELECTOR.BAK as a second copy of the last
// tree read whole. The room registry and the windows walk it for the
// mailboxes in tree order. User-interface thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "appcore/mailboxtree/SelectorNode.h"
#include "platform/outcome/Outcome.h"
#include "store/services/MailboxTree.h"

namespace taruvo {

class CRoomInfo;
class CRoomInfoArray;

inline constexpr char kSelectorFileName[] = "SELECTOR.DAT";
inline constexpr char kSelectorBackupName[] = "SELECTOR.BAK";
inline constexpr char16_t kSelectorRootLabel[] = u"メールボックス一覧";
inline constexpr char16_t kSelectorFileComment[] = u";メールボックス設定";
inline constexpr char16_t kSelectorCannotWrite[] = u" 書き込めません。";

struct SelectorLoad {
  bool readComplete = false;  // SELECTOR.DAT was read to its end
  bool fromBackup = false;    // the tree came from SELECTOR.BAK (or the rooms alone)
  // What was dropped while reading (a control character in a name, an id
  // out of range, a mailbox listed twice), one sentence each.
  std::vector<std::u16string> problems;
  // Damaged generations of SELECTOR.DAT copied aside before any save.
  std::vector<std::filesystem::path> keptAside;
  // The backup could not be written after a complete read.
  std::optional<Failure> backupFailure;
};

class CSelectorData final : public MailboxTree {
 public:
  // The tree takes room names from the registry (and refreshes records
  // from it) when one is given.
  explicit CSelectorData(CRoomInfoArray* rooms = nullptr);
  CSelectorData(const CSelectorData&) = delete;
  CSelectorData& operator=(const CSelectorData&) = delete;

  SelectorNode& Root() { return m_root; }
  const SelectorNode& Root() const { return m_root; }
  bool ReadComplete() const { return m_readComplete; }
  CRoomInfoArray* Rooms() const { return m_rooms; }

  // Reads SELECTOR.DAT of the data folder; read whole, the registry's
  // missing rooms are added and the tree is copied to SELECTOR.BAK.
  // Otherwise SELECTOR.BAK is read and the missing rooms added, so that with
  // neither file the tree holds the registry's rooms under the root.
  SelectorLoad Load(const std::filesystem::path& dataFolder);
  // Writes SELECTOR.DAT; a failure names the file and leaves it as it was.
  [[nodiscard]] Outcome Save(const std::filesystem::path& dataFolder) const;
  // Writes the tree to one container file (both of its generations).
  [[nodiscard]] Outcome WriteFile(const std::filesystem::path& path) const;
  // Replaces the tree with one container file's; false (tree emptied) when
  // no generation could be read.
  bool ReadFile(const std::filesystem::path& path, std::vector<std::u16string>& problems);

  // The file's text, each line ended by LF.
  std::u16string FormatText() const;
  // Replaces the tree with the lines' (without line ends).
  void ReadLines(std::span<const std::u16string> lines, std::vector<std::u16string>& problems);
  void Clear();

  // MailboxTree: the mailboxes in tree order; a node for a room it lacks.
  void ForEachMailbox(const std::function<void(uint32_t roomId)>& visit) const override;
  void AddRoom(uint32_t roomId) override { (void)AddRoomNode(roomId); }
  void AddNamedRoom(uint32_t roomId, std::u16string_view name) override { (void)AddRoomNode(roomId, name); }
  // Appends a mailbox node for the room to the root unless the tree has
  // one; true when one was added. Without a name the registry names it.
  bool AddRoomNode(uint32_t roomId, std::optional<std::u16string_view> name = std::nullopt);

  // The mailbox node of the room, or none.
  SelectorNode* FindRoom(uint32_t roomId);
  // The n-th mailbox (from 1) in tree order: its room (refreshed from the
  // registry) with its label in name; none and an empty name past the end.
  CRoomInfo* GetNthRoom(size_t n, std::u16string& name);
  // How many mailboxes and folders the tree holds.
  size_t MailboxCount() const;

  // Called after nodes were added or taken out by hand: the room lookup is
  // rebuilt on its next use.
  void NoteNodesChanged() { m_indexValid = false; }

 private:
  void RebuildIndex();
  std::u16string RoomName(uint32_t roomId) const;
  void NameMailboxes(std::vector<std::pair<uint32_t, SelectorNode*>>& mailboxes);

  CRoomInfoArray* m_rooms;
  SelectorNode m_root{SelectorNode::Kind::Root};
  bool m_readComplete = false;
  // Room id to its node: adding the registry's rooms stays linear in the
  // number of rooms instead of searching the tree once per room.
  std::unordered_map<uint32_t, SelectorNode*> m_index;
  bool m_indexValid = true;
};

// The lines of FormatText's text, without their LF.
std::vector<std::u16string> SplitSelectorText(std::u16string_view text);

// A name with the characters that would break a line of SELECTOR.DAT or
// ROOMINFO.DAT (tab, CR, LF and every other control character) taken out;
// HasControlCharacter (codec/header/HeaderSafety.h) finds them.
std::u16string DropControlCharacters(std::u16string_view name);

}  // namespace taruvo

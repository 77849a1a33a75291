// The distribution groups: named lists of recipients. The index of groups
// (TADDBOOK.DAT) keeps each group's fixed id and name in name order; the
// members of a group live in AddressBook/<id>.dat. Group names written in a
// draft's To, Cc or Bcc are replaced by the members (ExpandGroups).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "codec/header/AddressList.h"
#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

struct CABIItem {
  uint32_t id = 0;  // never 0; the member file's name
  std::u16string name;
  std::string key;  // the name in code page 932, 0xFF for what it cannot hold
};

class CTAddressBookIndex {
 public:
  static constexpr const char* kFileName = "TADDBOOK.DAT";
  static constexpr const char* kMemberFolder = "AddressBook";
  // Expanding the groups of one address list gives at most this many
  // addresses and reads at most this many member files; past that it fails.
  static constexpr size_t kMaxExpandedAddresses = 100000;
  // A member file with more members than this is refused.
  static constexpr size_t kMaxMembers = 100000;

  enum class ExpandResult { kDone, kReadFailed, kTooMany };

  explicit CTAddressBookIndex(std::filesystem::path dataFolder);
  virtual ~CTAddressBookIndex() = default;

  // Reads TADDBOOK.DAT; an empty index when there is none or none of its
  // generations can be read (the container has told the user, and the
  // unreadable generations are copied aside before a save can replace them).
  void Load();
  // Writes both generations; false when one could not be written.
  [[nodiscard]] bool Save() const;
  // The text of TADDBOOK.DAT, and reading it (the lines that are groups).
  std::u16string ToText() const;
  void ReadText(std::u16string_view text);

  const std::vector<std::unique_ptr<CABIItem>>& Groups() const { return m_items; }
  const CABIItem* FindGroup(std::u16string_view name) const;
  // Null when the name is taken (or no id is left); the new group has no
  // member file yet.
  const CABIItem* AddGroup(std::u16string_view name);
  bool RenameGroup(std::u16string_view oldName, std::u16string_view newName);
  // Removes the group and its member file (read-only or not).
  bool DeleteGroup(std::u16string_view name);

  std::filesystem::path GroupMemberFilePath(uint32_t id) const;
  // Empties members; succeeds without members when the file does not exist.
  [[nodiscard]] Outcome LoadMembers(const CABIItem& group, std::vector<ADDRESS_NAME>& members) const;
  // Replaces the member file (written beside it, synced and renamed over it).
  [[nodiscard]] Outcome SaveMembers(const CABIItem& group, const std::vector<ADDRESS_NAME>& members) const;

  // Replaces each element that names a group by the group's members, in
  // member-file order; a group met again inside its own expansion adds
  // nothing. False when a member file could not be read or the bounds above
  // were passed (the list is then unchanged).
  [[nodiscard]] bool ExpandGroups(std::vector<ADDRESS_NAME>& list) const { return Expand(list) == ExpandResult::kDone; }
  ExpandResult Expand(std::vector<ADDRESS_NAME>& list) const;

 private:
  struct ExpandBudget {
    size_t addresses = 0;
    size_t groups = 0;
    // Each member file is read once per expansion.
    std::map<uint32_t, std::vector<ADDRESS_NAME>> members;
  };
  ExpandResult ExpandInto(const std::vector<ADDRESS_NAME>& list, std::vector<std::u16string>& stack,
                          ExpandBudget& budget, std::vector<ADDRESS_NAME>& out) const;
  void Insert(std::unique_ptr<CABIItem> item);

  std::filesystem::path m_dataFolder;
  std::vector<std::unique_ptr<CABIItem>> m_items;  // in group order
};

// The text of a member file (without its byte-order mark), and the members
// read from decoded text: lines in pairs, address then name, a last
// unpaired line ignored. False when there are more than maxMembers.
std::u16string MemberFileText(const std::vector<ADDRESS_NAME>& members);
[[nodiscard]] bool ParseMemberLines(const std::vector<std::u16string>& lines, std::vector<ADDRESS_NAME>& members,
                                    size_t maxMembers);

}  // namespace taruvo

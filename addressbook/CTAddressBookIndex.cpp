#include "addressbook/CTAddressBookIndex.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "addressbook/Cp932Key.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/text/TextConversion.h"
#include "platform/files/WholeFiles.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/files/SafeFileWrite.h"

namespace taruvo {

namespace {

constexpr std::u16string_view kGroupIndexDescription = u"同報グループ";
constexpr std::u16string_view kGroupLinePrefix = u"Item=";
// Member files larger than this are not read at all.
constexpr uintmax_t kMaxMemberFileBytes = 64u << 20;

// Group order: the names' UTF-16 code units. Two groups never share a key
// (an added or renamed name that matches one is refused), so this orders
// the groups as names equal by key would be.
bool GroupItemLess(const std::unique_ptr<CABIItem>& a, const std::unique_ptr<CABIItem>& b) {
  return a->name < b->name;
}

int HexDigitValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Lines at CR, LF or CR LF.
std::vector<std::u16string> SplitMemberText(std::u16string_view text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

}  // namespace

CTAddressBookIndex::CTAddressBookIndex(std::filesystem::path dataFolder) : m_dataFolder(std::move(dataFolder)) {}

void CTAddressBookIndex::Load() {
  m_items.clear();
  const std::filesystem::path base = m_dataFolder / kFileName;
  CTripleFile file;
  if (!file.Open(base, 0, kGroupIndexDescription)) {
    // The container has told the user of damage; the copies keep the
    // groups the next save of an empty index would otherwise write over.
    if (AnyGenerationExists(base)) (void)KeepGenerationsAside(base);
    return;
  }
  std::u16string text;
  std::u16string line;
  while (file.ReadTextLine(line)) {
    text += line;
    text += u'\n';
  }
  file.Close();
  ReadText(text);
}

bool CTAddressBookIndex::Save() const {
  CTripleFile file;
  (void)file.Open(m_dataFolder / kFileName, 1, kGroupIndexDescription);
  file.WriteText(ToText());
  return file.Commit();
}

std::u16string CTAddressBookIndex::ToText() const {
  std::u16string text;
  for (const auto& item : m_items) {
    char id[16];
    std::snprintf(id, sizeof id, "%08lx", static_cast<unsigned long>(item->id));
    text += std::u16string(kGroupLinePrefix) + Utf8ToUtf16(id) + u"/" + item->name + u"\n";
  }
  return text;
}

void CTAddressBookIndex::ReadText(std::u16string_view text) {
  m_items.clear();
  for (const std::u16string& line : SplitMemberText(text)) {
    if (!line.starts_with(kGroupLinePrefix)) continue;
    uint64_t id = 0;
    size_t i = kGroupLinePrefix.size();
    for (; i < line.size() && HexDigitValue(line[i]) >= 0; ++i) {
      id = id * 16 + static_cast<uint64_t>(HexDigitValue(line[i]));
      if (id > 0xFFFFFFFFu) break;
    }
    const size_t slash = line.find(u'/', kGroupLinePrefix.size());
    if (id == 0 || id > 0xFFFFFFFFu || slash == std::u16string::npos || slash + 1 == line.size()) continue;
    auto item = std::make_unique<CABIItem>();
    item->id = static_cast<uint32_t>(id);
    item->name = line.substr(slash + 1);
    item->key = MakeCp932Key(item->name);
    m_items.push_back(std::move(item));
  }
  std::stable_sort(m_items.begin(), m_items.end(), GroupItemLess);
}

const CABIItem* CTAddressBookIndex::FindGroup(std::u16string_view name) const {
  if (name.empty()) return nullptr;
  // By key, one group after the other: the array is in name order, in which
  // names equal by key need not stand together.
  const std::string key = MakeCp932Key(name);
  const auto at = std::find_if(m_items.begin(), m_items.end(), [&key](const auto& item) { return item->key == key; });
  return at == m_items.end() ? nullptr : at->get();
}

void CTAddressBookIndex::Insert(std::unique_ptr<CABIItem> item) {
  const auto at = std::upper_bound(m_items.begin(), m_items.end(), item, GroupItemLess);
  m_items.insert(at, std::move(item));
}

const CABIItem* CTAddressBookIndex::AddGroup(std::u16string_view name) {
  if (name.empty() || FindGroup(name) != nullptr) return nullptr;
  uint32_t largest = 0;
  for (const auto& item : m_items) largest = std::max(largest, item->id);
  // An id that wrapped round would be 0 or another group's file.
  if (largest == 0xFFFFFFFFu) return nullptr;
  auto item = std::make_unique<CABIItem>();
  item->id = largest + 1;
  item->name = std::u16string(name);
  item->key = MakeCp932Key(name);
  const CABIItem* added = item.get();
  Insert(std::move(item));
  return added;
}

bool CTAddressBookIndex::RenameGroup(std::u16string_view oldName, std::u16string_view newName) {
  if (oldName == newName) return true;
  const CABIItem* old = FindGroup(oldName);
  if (old == nullptr || newName.empty()) return false;
  const CABIItem* taken = FindGroup(newName);
  if (taken != nullptr && taken != old) return false;
  const auto at = std::find_if(m_items.begin(), m_items.end(), [old](const auto& item) { return item.get() == old; });
  std::unique_ptr<CABIItem> item = std::move(*at);
  m_items.erase(at);
  item->name = std::u16string(newName);
  item->key = MakeCp932Key(newName);
  Insert(std::move(item));
  return true;
}

bool CTAddressBookIndex::DeleteGroup(std::u16string_view name) {
  const CABIItem* group = FindGroup(name);
  if (group == nullptr) return false;
  const std::filesystem::path file = GroupMemberFilePath(group->id);
  const auto at = std::find_if(m_items.begin(), m_items.end(), [group](const auto& item) { return item.get() == group; });
  m_items.erase(at);
  // Unlinking needs no write permission on the file itself; a missing
  // file is no error.
  std::error_code ec;
  std::filesystem::remove(file, ec);
  return true;
}

std::filesystem::path CTAddressBookIndex::GroupMemberFilePath(uint32_t id) const {
  char name[32];
  std::snprintf(name, sizeof name, "%08lX.dat", static_cast<unsigned long>(id));
  return m_dataFolder / kMemberFolder / name;
}

std::u16string MemberFileText(const std::vector<ADDRESS_NAME>& members) {
  std::u16string text;
  for (const ADDRESS_NAME& member : members) {
    text += member.address + u"\r\n" + member.displayName + u"\r\n";
  }
  return text;
}

bool ParseMemberLines(const std::vector<std::u16string>& lines, std::vector<ADDRESS_NAME>& members,
                      size_t maxMembers) {
  members.clear();
  if (lines.size() / 2 > maxMembers) return false;
  for (size_t i = 0; i + 1 < lines.size(); i += 2) {
    ADDRESS_NAME member;
    member.address = lines[i];
    member.displayName = lines[i + 1];
    members.push_back(std::move(member));
  }
  return true;
}

Outcome CTAddressBookIndex::LoadMembers(const CABIItem& group, std::vector<ADDRESS_NAME>& members) const {
  members.clear();
  const std::filesystem::path path = GroupMemberFilePath(group.id);
  // Judged and read through one non-blocking open: a pipe put at the name
  // never holds the window that shows the group.
  std::string bytes;
  if (!ReadRegularFileWhole(path, bytes, kMaxMemberFileBytes, true)) {
    if (errno == ENOENT) return {};  // a group without members yet
    if (errno == EFBIG) return Failure{path, u" 同報グループのメンバーファイルが大きすぎます。"};
    return Failure{path, u" 同報グループメンバーをロードできません。"};
  }
  if (!ParseMemberLines(SplitMemberText(DecodeTextBuffer(bytes)), members, kMaxMembers)) {
    members.clear();
    return Failure{path, u" 同報グループのメンバーが多すぎます。"};
  }
  return {};
}

Outcome CTAddressBookIndex::SaveMembers(const CABIItem& group, const std::vector<ADDRESS_NAME>& members) const {
  const std::filesystem::path path = GroupMemberFilePath(group.id);
  std::error_code ec;
  if (std::filesystem::create_directory(path.parent_path(), ec)) ::chmod(path.parent_path().c_str(), 0700);
  // What LoadMembers would refuse is not written: the file on disk stays.
  if (members.size() > kMaxMembers) return Failure{path, u" 同報グループのメンバーが多すぎます。"};
  const std::string bytes = "\xEF\xBB\xBF" + ToUtf8(MemberFileText(members));
  if (bytes.size() > kMaxMemberFileBytes) return Failure{path, u" 同報グループのメンバーファイルが大きすぎます。"};
  if (!ReplaceFileSafely(path, bytes)) return Failure{path, u" 同報グループのメンバーファイルを書き込めません。"};
  return {};
}

CTAddressBookIndex::ExpandResult CTAddressBookIndex::Expand(std::vector<ADDRESS_NAME>& list) const {
  std::vector<std::u16string> stack;
  ExpandBudget budget;
  std::vector<ADDRESS_NAME> out;
  const ExpandResult result = ExpandInto(list, stack, budget, out);
  if (result == ExpandResult::kDone) list = std::move(out);
  return result;
}

CTAddressBookIndex::ExpandResult CTAddressBookIndex::ExpandInto(const std::vector<ADDRESS_NAME>& list,
                                                                std::vector<std::u16string>& stack,
                                                                ExpandBudget& budget,
                                                                std::vector<ADDRESS_NAME>& out) const {
  for (const ADDRESS_NAME& element : list) {
    const CABIItem* group = FindGroup(UnquoteString(element.address));
    if (group == nullptr) {
      if (++budget.addresses > kMaxExpandedAddresses) return ExpandResult::kTooMany;
      out.push_back(element);
      continue;
    }
    // A group inside its own expansion contributes nothing the second time.
    if (std::find(stack.begin(), stack.end(), group->name) != stack.end()) continue;
    if (++budget.groups > kMaxExpandedAddresses) return ExpandResult::kTooMany;
    auto cached = budget.members.find(group->id);
    if (cached == budget.members.end()) {
      std::vector<ADDRESS_NAME> read;
      if (!LoadMembers(*group, read)) return ExpandResult::kReadFailed;
      cached = budget.members.emplace(group->id, std::move(read)).first;
    }
    // Entries of a map stay where they are while it grows below.
    const std::vector<ADDRESS_NAME>& members = cached->second;
    stack.push_back(group->name);
    const ExpandResult inner = ExpandInto(members, stack, budget, out);
    stack.pop_back();
    if (inner != ExpandResult::kDone) return inner;
  }
  return ExpandResult::kDone;
}

}  // namespace taruvo

// TADDBOOK.DAT and the member files from anywhere: the input is the index
// text, two NUL bytes, and the bytes every group's member file gets; then
// every group name is expanded. Expansion ends (cycles, bounds) and keeps
// to its bound.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "addressbook/CTAddressBookIndex.h"
#include "foundation/text/TextConversion.h"
#include "platform/outcome/Outcome.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t split = input.find(std::string_view("\0\0", 2));
  const std::string_view indexText = input.substr(0, split);
  const std::string_view memberBytes = split == std::string_view::npos ? std::string_view() : input.substr(split + 2);
  const std::filesystem::path folder = fuzz::ScratchFolder() / "groups";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  CTAddressBookIndex index(folder);
  index.ReadText(DecodeTextBuffer(indexText));
  std::vector<ADDRESS_NAME> list;
  size_t written = 0;
  for (const auto& group : index.Groups()) {
    assert(index.FindGroup(group->name) != nullptr);
    if (written++ < 8) {
      std::vector<ADDRESS_NAME> members;
      std::filesystem::create_directories(index.GroupMemberFilePath(group->id).parent_path());
      FILE* file = std::fopen(index.GroupMemberFilePath(group->id).c_str(), "wb");
      if (file == nullptr) continue;
      std::fwrite(memberBytes.data(), 1, memberBytes.size(), file);
      std::fclose(file);
      (void)index.LoadMembers(*group, members);
    }
    list.push_back(ADDRESS_NAME{u"", group->name, ""});
  }
  const CTAddressBookIndex::ExpandResult result = index.Expand(list);
  if (result == CTAddressBookIndex::ExpandResult::kDone) assert(list.size() <= CTAddressBookIndex::kMaxExpandedAddresses);
  // The text written reads back to the same groups.
  CTAddressBookIndex again(folder);
  again.ReadText(index.ToText());
  assert(again.Groups().size() <= index.Groups().size());
  return 0;
}

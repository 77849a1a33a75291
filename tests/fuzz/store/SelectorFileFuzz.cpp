// SELECTOR.DAT from anywhere: the input is the text the container holds,
// framed with correct CRCs so that the reader behind them is reached. The
// tree read never crashes, holds each room once with an id in range and no
// control character in a folder name, and what it writes reads back to the
// same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "appcore/mailboxtree/CSelectorData.h"
#include "codec/header/HeaderSafety.h"
#include "store/files/RoomFiles.h"
#include "store/registry/CRoomInfoArray.h"
#include "tests/fuzz/GenerationInput.h"
#include "tests/fuzz/ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  const std::filesystem::path folder = fuzz::FreshScratchFolder("selector");
  fuzz::WriteTextGenerationInput(folder / kSelectorFileName, body);
  CRoomInfoArray rooms;
  for (uint32_t id : {1u, 2u, 7u}) (void)rooms.GetRoom(id, true);
  CSelectorData tree(&rooms);
  (void)tree.Load(folder);

  std::set<uint32_t> ids;
  WalkSelectorNodes(tree.Root(), [&ids](const SelectorNode& node, size_t) {
    if (node.IsMailbox() && (node.roomId == 0 || node.roomId > kMaxRoomId || !ids.insert(node.roomId).second)) std::abort();
    if (node.IsFolder() && HasControlCharacter(node.label)) std::abort();
    return true;
  });
  const std::u16string text = tree.FormatText();
  CSelectorData again;
  std::vector<std::u16string> problems;
  again.ReadLines(SplitSelectorText(text), problems);
  if (!problems.empty() || again.FormatText() != text) std::abort();
  return 0;
}

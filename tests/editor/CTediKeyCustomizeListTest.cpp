// EDITKEY.DAB: the archive image against hand-written bytes, the round trip
// through both generations, and the fall-back to the defaults.
#include "editor/CTediKeyCustomizeList.h"

#include <gtest/gtest.h>

#include "editor/EditCommandCodes.h"
#include "foundation/VirtualKeys.h"
#include "platform/archive/CArchive.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// One binding, Ctrl+Z -> undo, then Shift+End -> extend, line end.
constexpr const char* kKeyMapImage =
    "00 00 | 02 00 |"
    " FF FF 00 00 15 00 'CTediKeyCustomizeData' | 01 00 08 5A | 01 00 D8 27 |"
    " 01 80 | 01 00 10 23 | 02 00 5A 00 9A 01";

// Checks how a key map of two bindings is stored and read back, first as bytes in memory and then
// as files, and what a load gives when no usable file is there. A small helper builds the same two
// bindings that the hand-written image spells out. The prompt is not passed to the load functions;
// it collects their messages by being in scope, so it is made before them.
CTediKeyCustomizeList TwoBindings() {
  CTediKeyCustomizeList list;
  list.m_bindings.push_back(std::make_unique<CTediKeyCustomizeData>(kKeyCtrl, 'Z', std::vector<uint16_t>{10200}));
  list.m_bindings.push_back(std::make_unique<CTediKeyCustomizeData>(
      kKeyShift, vk::kEnd, std::vector<uint16_t>{editcmd::kExtendPrefix, editcmd::kLineEnd}));
  return list;
}

TEST(CTediKeyCustomizeListTest, ArchiveImageMatchesTheFileLayout) {
  RegisterEditorClasses();
  std::string image;
  CArchive out = CArchive::ForStoring(image);
  CTediKeyCustomizeList list = TwoBindings();
  list.Serialize(out);
  // The string is compared while the archive is still alive, so the stored bytes have to reach it
  // without a close.
  EXPECT_EQ(ToHex(image), ToHex(HexBytes(kKeyMapImage)));

  // Any list and binding schema reads the same fields.
  std::string other = HexBytes(kKeyMapImage);
  other[0] = 7;
  // Offset 31 is the first byte after the class name: 4 bytes of list header, 6 of class tag and
  // the 21 (0x15) of the name come before it.
  other[31] = 5;
  CArchive in = CArchive::ForLoading(other);
  CTediKeyCustomizeList read;
  read.Serialize(in);
  ASSERT_EQ(read.m_bindings.size(), 2u);
  EXPECT_EQ(read.m_loaded, 1u);
  EXPECT_EQ(read.m_bindings[1]->m_key, vk::kEnd);
  EXPECT_EQ(read.m_bindings[1]->m_commands, (std::vector<uint16_t>{90, 410}));
}

TEST(CTediKeyCustomizeListTest, SavedMapLoadsBackAndCopiesKeepTheLoadedFlag) {
  TempDir dir;
  ScriptedPrompt prompt;
  ASSERT_TRUE(SaveEditKeyMap(dir.Path(), TwoBindings()));
  EXPECT_TRUE(std::filesystem::exists(dir / "EDITKEY.DAB0"));
  const auto loaded = LoadEditKeyMap(dir.Path());
  ASSERT_EQ(loaded->m_bindings.size(), 2u);
  EXPECT_EQ(loaded->m_loaded, 1u);
  EXPECT_EQ(loaded->FindBinding(kKeyCtrl, 'Z')->m_commands, std::vector<uint16_t>{10200});
  EXPECT_EQ(loaded->FindBinding(kKeyCtrl, 'Y'), nullptr);

  CTediKeyCustomizeList copy;
  copy.Copy(*loaded);
  EXPECT_EQ(copy.m_loaded, 1u);
  // The list goes from 2 bindings to 37, not 39, so Copy replaces what was there. The temporary
  // default list dies at the end of this statement, so the copy must own its bindings.
  copy.Copy(*CTediKeyCustomizeList::MakeDefault());
  EXPECT_EQ(copy.m_loaded, 0u);
  EXPECT_EQ(copy.m_bindings.size(), 37u);
  EXPECT_TRUE(prompt.History().empty());
}

TEST(CTediKeyCustomizeListTest, MissingOrDamagedFilesGiveTheDefaults) {
  TempDir dir;
  ScriptedPrompt prompt;
  const auto missing = LoadEditKeyMap(dir.Path());
  EXPECT_EQ(missing->m_bindings.size(), 37u);
  EXPECT_EQ(missing->m_loaded, 0u);
  EXPECT_TRUE(prompt.History().empty());

  ASSERT_TRUE(SaveEditKeyMap(dir.Path(), TwoBindings()));
  for (const char* name : {"EDITKEY.DAB0", "EDITKEY.DAB1"}) {
    std::string bytes = ReadFileBytes(dir / name);
    // XOR with a non-zero value is certain to change the byte, and the file keeps its length.
    bytes[bytes.size() / 2] ^= 0x55;
    WriteFileBytes(dir / name, bytes);
  }
  const auto damaged = LoadEditKeyMap(dir.Path());
  EXPECT_EQ(damaged->m_bindings.size(), 37u);
  // Both generations are damaged, yet the user is told once; the missing files above gave no
  // message at all.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(u"内蔵エディタキー設定"), std::u16string::npos);
}

}  // namespace
}  // namespace taruvo::test

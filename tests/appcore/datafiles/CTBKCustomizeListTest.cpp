// BROWSKEY.DAB: the archive image against hand-written bytes, an older
// binding's form, the clean-up after a load, sequences bounded, the lookup
// of keys (characters with Shift ignored, named keys exact, Ctrl with a
// character, modifier keys alone), and the defaults for a missing or
// damaged file.
#include "appcore/datafiles/CTBKCustomizeList.h"

#include <gtest/gtest.h>

#include "platform/archive/CArchive.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// N -> 20100, 30100; then Ctrl+F5 per pane: title 10100, icons 40100.
constexpr const char* kBrowseKeyImage =
    "02 00 |"
    " FF FF 01 00 11 00 'CTBKCustomizeData' | 02 00 00 4E 00 | 02 00 84 4E 00 00 94 75 00 00 | 00 |"
    " 00 00 | 00 00 | 00 00 |"
    " 01 80 | 02 00 08 00 74 | 00 00 | 01 | 01 00 74 27 00 00 | 00 00 | 01 00 A4 9C 00 00";

// The same two bindings that kBrowseKeyImage spells out in bytes. The constructor takes modifiers,
// character and key code; a binding sets either the character or the key code and leaves the other
// 0. Flag value 1 makes the second one per pane, and its text pane stays empty on purpose, which
// the image shows as a count of 0.
CTBKCustomizeList BrowseKeyPair() {
  CTBKCustomizeList list;
  auto n = std::make_unique<CTBKCustomizeData>(0, 'N', 0);
  n->m_common = {20100, 30100};
  auto f5 = std::make_unique<CTBKCustomizeData>(kOneKeyCtrl, 0, 0x74);
  f5->m_flags = 1;
  f5->m_title = {10100};
  f5->m_icon = {40100};
  list.m_bindings.push_back(std::move(n));
  list.m_bindings.push_back(std::move(f5));
  return list;
}

// The classes are registered first because the archive names the class of each object, and loading
// has to create the object from that name.
CTBKCustomizeList ReadBrowseKeyImage(const std::string& image) {
  RegisterBrowseKeyClasses();
  CArchive in = CArchive::ForLoading(image);
  CTBKCustomizeList list;
  list.Serialize(in);
  return list;
}

TEST(CTBKCustomizeListTest, ArchiveImageMatchesTheFileLayout) {
  RegisterBrowseKeyClasses();
  std::string image;
  CArchive out = CArchive::ForStoring(image);
  BrowseKeyPair().Serialize(out);
  // Compared as hex text, so that a failure shows readable bytes.
  EXPECT_EQ(ToHex(image), ToHex(HexBytes(kBrowseKeyImage)));

  // Reads the hand-written bytes and not the ones just stored, so a mistake made alike in writing
  // and reading cannot cancel itself out.
  const CTBKCustomizeList read = ReadBrowseKeyImage(HexBytes(kBrowseKeyImage));
  ASSERT_EQ(read.m_bindings.size(), 2u);
  EXPECT_EQ(read.m_loaded, 1u);
  EXPECT_EQ(read.m_bindings[0]->m_common, (std::vector<uint32_t>{20100, 30100}));
  EXPECT_TRUE(read.m_bindings[1]->PerPane());
  EXPECT_EQ(read.m_bindings[1]->SequenceFor(CTBKCustomizeData::kTitlePane), std::vector<uint32_t>{10100});
  EXPECT_TRUE(read.m_bindings[1]->SequenceFor(CTBKCustomizeData::kTextPane).empty());
  EXPECT_EQ(read.m_bindings[1]->SequenceFor(CTBKCustomizeData::kIconPane), std::vector<uint32_t>{40100});
}

TEST(CTBKCustomizeListTest, AnOlderBindingEndsAfterItsCommonSequence) {
  // Schema 1: D -> 20200, then nothing more.
  const CTBKCustomizeList read = ReadBrowseKeyImage(
      HexBytes("01 00 | FF FF 01 00 11 00 'CTBKCustomizeData' | 01 00 00 44 00 | 01 00 E8 4E 00 00"));
  ASSERT_EQ(read.m_bindings.size(), 1u);
  // The bytes E8 4E 00 00 are 0x4EE8, low byte first, which is 20200. The image ends there, so the
  // flags and pane sequences must be left at their defaults and not read.
  EXPECT_EQ(read.m_bindings[0]->m_common, std::vector<uint32_t>{20200});
  EXPECT_EQ(read.m_bindings[0]->m_flags, 0);
  EXPECT_TRUE(read.m_bindings[0]->m_title.empty());
}

TEST(CTBKCustomizeListTest, ALongSequenceIsReadWholeAndKeptBounded) {
  // 10,000 codes, then a second binding that must still be read.
  std::string image = HexBytes("02 00 | FF FF 01 00 11 00 'CTBKCustomizeData' | 02 00 00 4E 00 | 10 27");
  // The count 10 27 above is 0x2710, or 10,000, so exactly that many codes must follow.
  for (int i = 0; i < 10000; ++i) image += HexBytes("94 75 00 00");
  // Ends the first binding with flags 0 and three empty pane sequences, then adds a binding for P.
  // Its tag 01 80 refers back to the class already named, and BC 76 is 0x76BC, or 30396.
  image += HexBytes("00 | 00 00 | 00 00 | 00 00 | 01 80 | 02 00 00 50 00 | 01 00 BC 76 00 00 | 00 | 00 00 00 00 00 00");
  const CTBKCustomizeList read = ReadBrowseKeyImage(image);
  ASSERT_EQ(read.m_bindings.size(), 2u);
  // Codes past the limit are dropped but still taken from the archive. If reading stopped at the
  // limit, the remaining codes would be taken for the flags and the next binding.
  EXPECT_EQ(read.m_bindings[0]->m_common.size(), CTBKCustomizeData::kMaxCodes);
  EXPECT_EQ(read.m_bindings[1]->m_character, 'P');
  EXPECT_EQ(read.m_bindings[1]->m_common, std::vector<uint32_t>{30396});
}

TEST(CTBKCustomizeListTest, CleanUpDropsTheObsoleteCodeLowerCaseAndEmptyBindings) {
  CTBKCustomizeList list;
  // Makes a binding for a plain character without modifiers; only the parts that decide whether it
  // survives are passed in.
  const auto add = [&list](uint8_t character, std::vector<uint32_t> common, uint8_t flags = 0,
                           std::vector<uint32_t> text = {}) {
    auto b = std::make_unique<CTBKCustomizeData>(0, character, 0);
    b->m_common = std::move(common);
    b->m_flags = flags;
    b->m_text = std::move(text);
    list.m_bindings.push_back(std::move(b));
  };
  add('A', {32000});                        // only the obsolete code: goes
  add('B', {32000, 32000, 30100, 32000});   // keeps 30100
  add('c', {30100});                        // lower case: goes
  add('D', {30100}, 1);                     // per pane with nothing: goes
  add('E', {}, 1, {20100});                 // per pane with text: stays
  CleanUpBrowseKeys(list);
  // D goes although it has a common sequence, because a per-pane binding is judged by its pane
  // sequences alone. The bindings that stay keep their order.
  ASSERT_EQ(list.m_bindings.size(), 2u);
  EXPECT_EQ(list.m_bindings[0]->m_character, 'B');
  EXPECT_EQ(list.m_bindings[0]->m_common, std::vector<uint32_t>{30100});
  EXPECT_EQ(list.m_bindings[1]->m_character, 'E');
}

// The bindings are added in a fixed order, and the table refers to them by index: 0 is N, 1
// Shift+F5, 2 Ctrl+P, 3 PageDown, 4 the at sign and 5 the double quote.
TEST(CTBKCustomizeListTest, KeysFindTheirBindings) {
  CTBKCustomizeList list;
  // N bound with Shift: Shift never counts for a character.
  list.m_bindings.push_back(std::make_unique<CTBKCustomizeData>(kOneKeyShift, 'N', 0));
  list.m_bindings.push_back(std::make_unique<CTBKCustomizeData>(kOneKeyShift, 0, 0x74));  // Shift+F5
  list.m_bindings.push_back(std::make_unique<CTBKCustomizeData>(kOneKeyCtrl, 'P', 0));    // Ctrl+P
  list.m_bindings.push_back(std::make_unique<CTBKCustomizeData>(0, 0, 0x22));             // PageDown
  list.m_bindings.push_back(std::make_unique<CTBKCustomizeData>(0, '@', 0));
  list.m_bindings.push_back(std::make_unique<CTBKCustomizeData>(0, '"', 0));
  struct Case {
    const char* name;
    uint8_t modifiers;
    uint32_t key;
    int32_t keyToChar;
    int expected;  // binding index, -1 for none
    // 0 means that the layout's character is not known. The lookup then falls back to the
    // program's table even when keyToChar is 1, while a known character it cannot use, such as
    // U+00E9, finds nothing.
    char32_t layoutChar = 0;
  };
  const Case cases[] = {
      {"N", 0, 'N', 0, 0},
      {"Shift+N", kOneKeyShift, 'N', 0, 0},
      {"Ctrl+N has no binding", kOneKeyCtrl, 'N', 0, -1},
      {"Shift+F5", kOneKeyShift, 0x74, 0, 1},
      {"F5 alone is not Shift+F5", 0, 0x74, 0, -1},
      {"Ctrl+P by its character", kOneKeyCtrl, 'P', 0, 2},
      {"P without Ctrl", 0, 'P', 0, -1},
      {"PageDown", 0, 0x22, 0, 3},
      {"PageDown with KeyToChar 1", 0, 0x22, 1, 3},
      {"Shift alone with KeyToChar 1", kOneKeyShift, 0x10, 1, -1},
      {"Ctrl alone with KeyToChar 1", kOneKeyCtrl, 0x11, 1, -1},
      {"a key above 255", 0, 0x122, 0, -1},
      // Shift+2: '"' on the program's own (JIS) table, '@' where the
      // keyboard layout says so and KeyToChar is 1.
      {"Shift+2 by the table", kOneKeyShift, '2', 0, 5, U'@'},
      {"Shift+2 by the layout", kOneKeyShift, '2', 1, 4, U'@'},
      {"Shift+2, the layout not known", kOneKeyShift, '2', 1, 5},
      {"the layout's letter for the key", 0, 'A', 1, 0, U'n'},
      {"a key the layout types nothing printable with", 0, 'N', 1, -1, U'\u00e9'},
  };
  // Two rows guard easy mistakes. Key 0x122 has the low byte 0x22, so cutting it to eight bits
  // would wrongly find PageDown. The layout's lower-case n must still find the binding stored as
  // N.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CTBKCustomizeData* found = list.FindKey(c.modifiers, c.key, c.keyToChar, c.layoutChar);
    // Compares addresses, so the very binding expected must be found and not merely one with equal
    // contents.
    EXPECT_EQ(found, c.expected < 0 ? nullptr : list.m_bindings[static_cast<size_t>(c.expected)].get());
  }
}

TEST(CTBKCustomizeListTest, SavedKeysLoadBackAndMissingOrDamagedFilesGiveTheDefaults) {
  TempDir dir;
  ScriptedPrompt prompt;
  const auto missing = LoadBrowseKeys(dir.Path());
  ASSERT_EQ(missing->m_bindings.size(), 8u);
  // A value of 0 marks the built-in defaults and 1 marks bindings that came from a file. Copy
  // carries the mark along, as checked below.
  EXPECT_EQ(missing->m_loaded, 0u);
  EXPECT_EQ(missing->FindKey(0, ' ', 0)->m_common, (std::vector<uint32_t>{20100, 30100}));
  // A missing file is the normal state at a first start, so nothing is told. Only damage brings a
  // message.
  EXPECT_TRUE(prompt.History().empty());

  ASSERT_TRUE(SaveBrowseKeys(dir.Path(), BrowseKeyPair()));
  const auto loaded = LoadBrowseKeys(dir.Path());
  ASSERT_EQ(loaded->m_bindings.size(), 2u);
  EXPECT_EQ(loaded->m_loaded, 1u);
  CTBKCustomizeList copy;
  copy.Copy(*loaded);
  EXPECT_EQ(copy.m_loaded, 1u);
  EXPECT_EQ(copy.m_bindings[1]->m_icon, std::vector<uint32_t>{40100});

  // Both generations are damaged, so no intact one is left to load from. The loop counts on one
  // save having written both.
  for (const char* name : {"BROWSKEY.DAB0", "BROWSKEY.DAB1"}) {
    std::string bytes = ReadFileBytes(dir / name);
    // XOR with a value other than 0 changes the byte whatever it held before.
    bytes[bytes.size() / 2] ^= 0x55;
    WriteFileBytes(dir / name, bytes);
  }
  const auto damaged = LoadBrowseKeys(dir.Path());
  EXPECT_EQ(damaged->m_bindings.size(), 8u);
  // One message covers both files, and the eight defaults take the place of the two saved
  // bindings.
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_NE(prompt.History()[0].text.find(u"OneKeyの設定"), std::u16string::npos);
}

}  // namespace
}  // namespace taruvo::test

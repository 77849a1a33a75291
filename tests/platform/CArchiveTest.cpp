// The archive byte format against hand-written fixtures, and damaged images.
#include "platform/archive/CArchive.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "platform/archive/ArchiveLists.h"
#include "tests/support/HexBytes.h"

namespace taruvo {

// Small stand-ins for stored classes.
class CTestItem : public CObject {
  TARUVO_DECLARE_SERIAL(CTestItem)
 public:
  uint32_t m_value = 0;
  void Serialize(CArchive& ar) override {
    // One method serves both directions, so the two branches must agree in width and order: four
    // bytes out, four bytes in.
    if (ar.IsStoring()) ar.WriteU32(m_value);
    else m_value = ar.ReadU32();
  }
};
// The last argument is the schema number, stored behind the tag of a new class: 00 00 here, and 02
// 00 for CTestOther in the fixtures below.
TARUVO_IMPLEMENT_SERIAL(CTestItem, CObject, 0)

class CTestOther : public CObject {
  TARUVO_DECLARE_SERIAL(CTestOther)
 public:
  std::u16string m_text;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar.WriteString(m_text);
    else m_text = ar.ReadString();
  }
};
TARUVO_IMPLEMENT_SERIAL(CTestOther, CObject, 2)

class CTestVersioned : public CObject {
  TARUVO_DECLARE_SERIAL(CTestVersioned)
 public:
  // Takes the schema number found in the archive, which may differ from the declared one. The
  // class stores no data of its own.
  uint16_t m_loadedSchema = 0;
  void Serialize(CArchive& ar) override {
    if (ar.IsLoading()) m_loadedSchema = ar.GetObjectSchema();
  }
};
// Declared with schema 3 but open to others: a stored 7 loads, whereas a strict class such as
// CTestItem fails with badSchema on a foreign number.
TARUVO_IMPLEMENT_SERIAL_VERSIONABLE(CTestVersioned, CObject, 3)

// Owned objects followed by references back into them.
class CTestGraph : public CObject {
  TARUVO_DECLARE_SERIAL(CTestGraph)
 public:
  std::vector<std::unique_ptr<CObject>> m_owned;
  // Plain pointers into m_owned, or null. They stay valid when the graph is moved, since the
  // objects themselves stay where they are on the heap.
  std::vector<CObject*> m_refs;
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      // Owned objects go first, because a reference is stored as the index of an object that has
      // already been met. With the order reversed, loading would find indexes that name nothing
      // yet.
      WriteObjectList(ar, m_owned);
      ar.WriteCount(m_refs.size());
      for (CObject* ref : m_refs) ar.WriteObject(ref);
    } else {
      m_owned = ReadObjectList<CObject>(ar);
      // A reference takes at least a two-byte tag, so a count that could not fit into the
      // remaining bytes is refused before the loop starts.
      const uint64_t count = ar.ReadCount(2);
      for (uint64_t i = 0; i < count; ++i) m_refs.push_back(ar.ReadObjectReference<CObject>());
    }
  }
};
TARUVO_IMPLEMENT_SERIAL(CTestGraph, CObject, 0)

namespace {

// Archives create the stand-ins by name only once they are registered.
[[maybe_unused]] const bool kStandInsRegistered = [] {
  for (const CRuntimeClass* c : {&CTestItem::kRuntimeClass, &CTestOther::kRuntimeClass,
                                 &CTestVersioned::kRuntimeClass, &CTestGraph::kRuntimeClass}) {
    RegisterArchiveClass(*c);
  }
  return true;
}();

using test::HexBytes;
using test::ToHex;

// Serializes the object without a class tag in front, so the root takes no index and the first
// class inside it gets index 1. The const_cast is needed because Serialize also loads; the storing
// branches leave the object unchanged. The image is declared before the archive that writes into
// it and so outlives it.
std::string Store(const CObject& object) {
  std::string image;
  CArchive ar = CArchive::ForStoring(image);
  const_cast<CObject&>(object).Serialize(ar);
  return image;
}

// The counterpart of Store: a default-built root reads its members directly. Leftover bytes fail
// the test but still return the object, while damage leaves as a CArchiveException.
template <class T>
T Load(std::string_view image) {
  T object;
  CArchive ar = CArchive::ForLoading(image);
  object.Serialize(ar);
  EXPECT_EQ(ar.BytesLeft(), 0u);
  return object;
}

// Returns none when the image loads after all, so a damaged fixture that is accepted shows up as a
// wrong cause. Fixtures given to it start with the count of owned objects, as the root is a graph.
CArchiveException::Cause LoadFailure(std::string_view image) {
  try {
    Load<CTestGraph>(image);
  } catch (const CArchiveException& e) {
    return e.GetCause();
  }
  return CArchiveException::none;
}

// Repeats units of several bytes, which the count constructor of std::string cannot do. Zero times
// gives an empty string.
std::string Repeat(std::string_view unit, size_t times) {
  std::string out;
  out.reserve(unit.size() * times);
  for (size_t i = 0; i < times; ++i) out += unit;
  return out;
}

TEST(CArchiveTest, NumbersAreLittleEndian) {
  std::string image;
  CArchive out = CArchive::ForStoring(image);
  out.WriteU8(0x12);
  out.WriteU16(0x3456);
  out.WriteU32(0x789ABCDE);
  out.WriteU64(0x0102030405060708);
  out.WriteI16(-2);
  out.WriteI32(-40000);
  out.WriteI64(-1);
  // Negative numbers are stored in two's complement: -40000 is 0xFFFF63C0, hence C0 63 FF FF.
  const std::string expected = HexBytes(
      "12 | 56 34 | DE BC 9A 78 | 08 07 06 05 04 03 02 01 | FE FF | C0 63 FF FF |"
      "FF FF FF FF FF FF FF FF");
  EXPECT_EQ(ToHex(image), ToHex(expected));

  // Reads the hand-written bytes and not the image just stored, so that matching mistakes in
  // writer and reader cannot cancel out.
  CArchive in = CArchive::ForLoading(expected);
  EXPECT_EQ(in.ReadU8(), 0x12);
  EXPECT_EQ(in.ReadU16(), 0x3456);
  EXPECT_EQ(in.ReadU32(), 0x789ABCDEu);
  EXPECT_EQ(in.ReadU64(), 0x0102030405060708u);
  EXPECT_EQ(in.ReadI16(), -2);
  EXPECT_EQ(in.ReadI32(), -40000);
  EXPECT_EQ(in.ReadI64(), -1);
  EXPECT_EQ(in.BytesLeft(), 0u);
  EXPECT_THROW(in.ReadU8(), CArchiveException);
}

struct StringCase {
  const char* name;
  size_t length;
  const char* wideHeader;   // marker and length of the UTF-16 form
  const char* ansiHeader;   // length of the 8-bit form
};

// The lengths sit on both sides of each change of form. 255 is the first that no longer fits one
// byte, as FF announces a 16-bit length. 65534 already needs 32 bits, because FF followed by FE FF
// would read as the UTF-16 marker. 70000 is 0x00011170, stored as 70 11 01 00.
constexpr StringCase kStringCases[] = {
    {"empty", 0, "FF FE FF | 00", "00"},
    {"254", 254, "FF FE FF | FE", "FE"},
    {"255", 255, "FF FE FF | FF FF 00", "FF FF 00"},
    {"65534", 65534, "FF FE FF | FF FF FF | FE FF 00 00", "FF FF FF | FE FF 00 00"},
    {"65535", 65535, "FF FE FF | FF FF FF | FF FF 00 00", "FF FF FF | FF FF 00 00"},
    {"70000", 70000, "FF FE FF | FF FF FF | 70 11 01 00", "FF FF FF | 70 11 01 00"},
};

TEST(CArchiveTest, WideStringLengths) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.name);
    // U+3042 is stored as 42 30.
    const std::string fixture = HexBytes(c.wideHeader) + Repeat("\x42\x30", c.length);
    const std::u16string text(c.length, u'\u3042');

    std::string image;
    CArchive out = CArchive::ForStoring(image);
    out.WriteString(text);
    // A plain comparison with a short hex prefix keeps a failure readable; the longest image here
    // has more than 140000 bytes.
    EXPECT_TRUE(image == fixture) << ToHex(image.substr(0, 16));

    CArchive in = CArchive::ForLoading(fixture);
    EXPECT_TRUE(in.ReadString() == text);
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

TEST(CArchiveTest, AnsiStringLengths) {
  for (const StringCase& c : kStringCases) {
    SCOPED_TRACE(c.name);
    const std::string fixture = HexBytes(c.ansiHeader) + std::string(c.length, 'x');
    const std::string bytes(c.length, 'x');

    std::string image;
    CArchive out = CArchive::ForStoring(image);
    out.WriteAnsiString(bytes);
    EXPECT_TRUE(image == fixture) << ToHex(image.substr(0, 16));

    CArchive in = CArchive::ForLoading(fixture);
    EXPECT_TRUE(in.ReadAnsiString() == bytes);
    // A second archive starts again at the front of the fixture. ReadString must also take the
    // form without a marker and widen its characters.
    CArchive wide = CArchive::ForLoading(fixture);
    EXPECT_TRUE(wide.ReadString() == std::u16string(c.length, u'x'));
  }
}

// These spellings are longer than our own writer would choose for such lengths, but the reader has
// to accept them. In the 64-bit form the 16-bit and 32-bit fields are both filled with FF, and the
// real length follows in eight bytes.
TEST(CArchiveTest, StringLengthFormsOtherWritersUse) {
  struct Case { const char* name; const char* hex; std::u16string text; };
  const Case cases[] = {
      // A 16-bit length of 0xFFFE after the marker is a length, not a marker.
      {"16-bit 65534 after marker", "FF FE FF | FF FE FF", std::u16string(65534, u'a')},
      {"16-bit short length", "FF FE FF | FF 03 00", u"abc"},
      {"64-bit length", "FF FE FF | FF FF FF | FF FF FF FF | 02 00 00 00 00 00 00 00", u"ab"},
      {"8-bit 64-bit length", "FF FF FF FF FF FF FF | 01 00 00 00 00 00 00 00", u"a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string fixture = HexBytes(c.hex);
    // The marker decides how the text is appended: two bytes per character behind it, otherwise
    // one. The texts are ASCII, so the high byte is zero.
    const bool wide = fixture.size() > 2 && fixture.substr(0, 3) == HexBytes("FF FE FF");
    for (char16_t u : c.text) {
      fixture.push_back(static_cast<char>(u));
      if (wide) fixture.push_back('\0');
    }
    CArchive in = CArchive::ForLoading(fixture);
    EXPECT_TRUE(in.ReadString() == c.text);
    EXPECT_EQ(in.BytesLeft(), 0u);
  }
}

TEST(CArchiveTest, EightBitStringsAreCodePage932) {
  // "日本" in code page 932, then the same in the UTF-16 form.
  const std::string fixture = HexBytes("04 | 93 FA 96 7B | FF FE FF 02 | E5 65 2C 67");
  CArchive in = CArchive::ForLoading(fixture);
  EXPECT_EQ(in.ReadString(), u"日本");
  // The second string is stored as UTF-16 yet asked for in 8-bit form, so it must be converted
  // back to code page 932.
  EXPECT_EQ(in.ReadAnsiString(), HexBytes("93 FA 96 7B"));
  EXPECT_EQ(in.BytesLeft(), 0u);
}

TEST(CArchiveTest, CountForms) {
  struct Case { const char* name; uint64_t count; const char* hex; };
  // The largest value of each width is the escape to the next one and cannot stand for itself:
  // 65535 takes the 32-bit field, and 0xFFFFFFFF the 64-bit one.
  constexpr Case cases[] = {
      {"zero", 0, "00 00"},
      {"65534", 65534, "FE FF"},
      {"65535", 65535, "FF FF | FF FF 00 00"},
      {"65536", 65536, "FF FF | 00 00 01 00"},
      {"4294967294", 0xFFFFFFFE, "FF FF | FE FF FF FF"},
      {"4294967295", 0xFFFFFFFF, "FF FF | FF FF FF FF | FF FF FF FF 00 00 00 00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string image;
    CArchive out = CArchive::ForStoring(image);
    out.WriteCount(c.count);
    EXPECT_EQ(ToHex(image), ToHex(HexBytes(c.hex)));
    CArchive in = CArchive::ForLoading(image);
    if (c.count == 0) {
      EXPECT_EQ(in.ReadCount(1), 0u);
    } else {
      // The count is checked against the bytes left: none are.
      EXPECT_THROW(in.ReadCount(1), CArchiveException);
    }
  }
}

TEST(CArchiveTest, StringArraysAroundTheCountEscape) {
  for (uint64_t count : {65534u, 65535u, 65536u}) {
    SCOPED_TRACE(count);
    const std::string handHeader = count == 65534 ? HexBytes("FE FF")
                                   : count == 65535 ? HexBytes("FF FF | FF FF 00 00")
                                                    : HexBytes("FF FF | 00 00 01 00");
    // Read in the 8-bit form, written back in the UTF-16 form.
    const std::string fixture = handHeader + std::string(count, '\0');
    CArchive in = CArchive::ForLoading(fixture);
    const std::vector<std::u16string> strings = ReadStringArray(in);
    EXPECT_EQ(strings.size(), count);
    EXPECT_EQ(in.BytesLeft(), 0u);

    std::string image;
    CArchive out = CArchive::ForStoring(image);
    WriteStringArray(out, strings);
    // Written back, an empty string takes four bytes: the marker and a zero length. For 65536
    // strings that makes 262144 bytes behind the six of the count.
    EXPECT_TRUE(image == handHeader + Repeat(HexBytes("FF FE FF 00"), count));
  }
}

// A graph of three items, a reference back to the first, a null reference
// and an object of a second class.
constexpr const char* kGraphFixture =
    "03 00"                                  // three owned objects
    "FF FF | 00 00 | 09 00 | 43 54 65 73 74 49 74 65 6D"  // new class CTestItem (index 1)
    "07 00 00 00"                            // object 2: value 7
    "01 80 | 08 00 00 00"                    // class 1 again, object 3: value 8
    "FF FF | 02 00 | 0A 00 | 43 54 65 73 74 4F 74 68 65 72"  // new class CTestOther (index 4)
    "FF FE FF 02 | 41 00 42 00"              // object 5: "AB"
    "03 00"                                  // three references
    "02 00"                                  // object 2 again
    "00 00"                                  // null
    "05 00";                                 // object 5 again

TEST(CArchiveTest, ObjectGraphFixture) {
  const std::string fixture = HexBytes(kGraphFixture);
  // Classes and objects share one numbering, and a set high bit marks a class: 01 80 is class 1,
  // while 02 00 is object 2.
  CTestGraph graph = Load<CTestGraph>(fixture);
  ASSERT_EQ(graph.m_owned.size(), 3u);
  auto* first = dynamic_cast<CTestItem*>(graph.m_owned[0].get());
  auto* second = dynamic_cast<CTestItem*>(graph.m_owned[1].get());
  auto* other = dynamic_cast<CTestOther*>(graph.m_owned[2].get());
  ASSERT_TRUE(first && second && other);
  EXPECT_EQ(first->m_value, 7u);
  EXPECT_EQ(second->m_value, 8u);
  EXPECT_EQ(other->m_text, u"AB");
  ASSERT_EQ(graph.m_refs.size(), 3u);
  // Compares addresses, not values: a reference must lead to the very object the graph owns, not
  // to a copy.
  EXPECT_EQ(graph.m_refs[0], first);
  EXPECT_EQ(graph.m_refs[1], nullptr);
  EXPECT_EQ(graph.m_refs[2], other);

  // Storing the loaded graph must give the same bytes, which also proves that the writer hands out
  // indexes in the order the reader does.
  EXPECT_EQ(ToHex(Store(graph)), ToHex(fixture));
}

TEST(CArchiveTest, NullObjectInAList) {
  // A null element is a zero tag and still counts towards the list, so two elements are read
  // although only one object is created.
  const std::string fixture = HexBytes("02 00 | 00 00 | FF FF 00 00 09 00 43 54 65 73 74 49 74 65 6D 05 00 00 00 | 00 00");
  CTestGraph graph = Load<CTestGraph>(fixture);
  ASSERT_EQ(graph.m_owned.size(), 2u);
  EXPECT_EQ(graph.m_owned[0], nullptr);
  EXPECT_EQ(static_cast<CTestItem*>(graph.m_owned[1].get())->m_value, 5u);
  EXPECT_EQ(ToHex(Store(graph)), ToHex(fixture));
}

TEST(CArchiveTest, VersionableClassAcceptsOtherSchemas) {
  // The stored schema is 07 00, unlike the declared 3. Nothing follows the class name, since this
  // class has no data.
  const std::string fixture = HexBytes("01 00 | FF FF 07 00 0E 00 43 54 65 73 74 56 65 72 73 69 6F 6E 65 64 | 00 00");
  CTestGraph graph = Load<CTestGraph>(fixture);
  ASSERT_EQ(graph.m_owned.size(), 1u);
  EXPECT_EQ(static_cast<CTestVersioned*>(graph.m_owned[0].get())->m_loadedSchema, 7);
}

// Indexes from 0x7FFF up take the escape tag and a 32-bit index.
TEST(CArchiveTest, BigIndexes) {
  constexpr size_t kItems = 32766;  // class 1, objects 2 .. 32767
  CTestGraph graph;
  for (size_t i = 0; i < kItems; ++i) {
    auto item = std::make_unique<CTestItem>();
    item->m_value = static_cast<uint32_t>(i);
    graph.m_owned.push_back(std::move(item));
  }
  graph.m_owned.push_back(std::make_unique<CTestOther>());  // class 32768, object 32769
  graph.m_owned.push_back(std::make_unique<CTestOther>());  // object 32770
  // Item i has index i + 2, so these are indexes 32766, 32767 and 32770: the last short one, the
  // first that needs the escape, and one beyond the range of 15 bits.
  graph.m_refs = {graph.m_owned[kItems - 2].get(), graph.m_owned[kItems - 1].get(),
                  graph.m_owned[kItems + 1].get()};

  std::string expected = HexBytes("00 80");  // count 32768
  expected += HexBytes("FF FF 00 00 09 00 43 54 65 73 74 49 74 65 6D 00 00 00 00");
  for (uint32_t i = 1; i < kItems; ++i) {
    // The class is named by its short tag from the second item on. The values stay below 32766, so
    // their two upper bytes are zero.
    expected += HexBytes("01 80");
    expected += std::string{static_cast<char>(i & 0xFF), static_cast<char>(i >> 8), '\0', '\0'};
  }
  expected += HexBytes("FF FF 02 00 0A 00 43 54 65 73 74 4F 74 68 65 72 | FF FE FF 00");
  // In the 32-bit form the top bit marks a class: 0x80008000 is class 32768, as its low part is
  // 0x8000.
  expected += HexBytes("FF 7F | 00 80 00 80 | FF FE FF 00");  // class 32768 by big tag
  // Three references: 0x7FFE still fits the short tag, while 0x7FFF and 0x8002 follow the escape
  // FF 7F as 32-bit numbers.
  expected += HexBytes("03 00 | FE 7F | FF 7F FF 7F 00 00 | FF 7F 02 80 00 00");

  const std::string image = Store(graph);
  // A different size stops the test here, before the long images are compared.
  ASSERT_EQ(image.size(), expected.size());
  EXPECT_TRUE(image == expected);

  CTestGraph loaded = Load<CTestGraph>(expected);
  ASSERT_EQ(loaded.m_owned.size(), kItems + 2);
  EXPECT_EQ(loaded.m_refs[0], loaded.m_owned[kItems - 2].get());
  EXPECT_EQ(loaded.m_refs[1], loaded.m_owned[kItems - 1].get());
  EXPECT_EQ(loaded.m_refs[2], loaded.m_owned[kItems + 1].get());
}

// A tag must name something already read and of the right kind. With one CTestItem loaded, index 1
// is its class and index 2 the object, so 02 80 and a reference 01 00 both fail. An owned object
// met twice would get two owners and be deleted twice; a new object in the reference list would
// have no owner.
TEST(CArchiveTest, DamagedObjectTags) {
  struct Case { const char* name; const char* hex; CArchiveException::Cause cause; };
  const Case cases[] = {
      {"unregistered class", "01 00 FF FF 00 00 04 00 43 46 6F 6F", CArchiveException::badClass},
      {"class name too long",
       "01 00 FF FF 00 00 41 00" "4141414141414141414141414141414141414141414141414141414141414141 41",
       CArchiveException::badClass},
      {"other schema", "01 00 FF FF 01 00 09 00 43 54 65 73 74 49 74 65 6D 00 00 00 00",
       CArchiveException::badSchema},
      {"class index not read yet", "01 00 01 80", CArchiveException::badIndex},
      {"object index not read yet", "00 00 01 00 05 00", CArchiveException::badIndex},
      {"class index naming an object",
       "02 00 FF FF 00 00 09 00 43 54 65 73 74 49 74 65 6D 00 00 00 00 02 80",
       CArchiveException::badIndex},
      {"object index naming a class",
       "01 00 FF FF 00 00 09 00 43 54 65 73 74 49 74 65 6D 00 00 00 00 01 00 01 00",
       CArchiveException::badIndex},
      {"owned object read twice",
       "02 00 FF FF 00 00 09 00 43 54 65 73 74 49 74 65 6D 00 00 00 00 02 00",
       CArchiveException::badIndex},
      {"new object where a reference belongs",
       "00 00 01 00 FF FF 00 00 09 00 43 54 65 73 74 49 74 65 6D 00 00 00 00",
       CArchiveException::badIndex},
      {"big class tag zero", "01 00 FF 7F 00 00 00 80", CArchiveException::badIndex},
      {"count beyond the bytes", "FF FF FF FF FF 7F", CArchiveException::endOfFile},
      {"64-bit count", "FF FF FF FF FF FF FF FF FF FF FF FF FF FF", CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LoadFailure(HexBytes(c.hex)), c.cause);
  }
}

TEST(CArchiveTest, ObjectOfAnotherClassThanExpected) {
  // There is no count in front, as the object is read straight from the archive and not through a
  // graph.
  const std::string fixture =
      HexBytes("FF FF 02 00 0A 00 43 54 65 73 74 4F 74 68 65 72 FF FE FF 00");
  CArchive in = CArchive::ForLoading(fixture);
  try {
    // The class is registered and its data intact; just the requested type differs, which must be
    // reported as badClass.
    in.ReadOwnedObject<CTestItem>();
    ADD_FAILURE() << "no exception";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.GetCause(), CArchiveException::badClass);
  }
  // Reading the same bytes as their true class shows that the failure above came from the type and
  // not from the fixture.
  CArchive again = CArchive::ForLoading(fixture);
  EXPECT_NE(again.ReadOwnedObject<CTestOther>(), nullptr);
}

TEST(CArchiveTest, DeepNestingIsDamage) {
  // Each level: a list of one object, the graph class again by its tag.
  std::string fixture = HexBytes("01 00 | FF FF 00 00 0A 00 43 54 65 73 74 47 72 61 70 68");
  // Opens 100000 further levels that are never finished. A reader without a depth limit would
  // recurse through them all and could exhaust the stack. The expected genericException, not
  // endOfFile, shows that the limit stops it before the data runs out.
  for (int i = 0; i < 100000; ++i) fixture += HexBytes("01 00 | 01 80");
  EXPECT_EQ(LoadFailure(fixture), CArchiveException::genericException);
}

TEST(CArchiveTest, HugeStringLengthsFailBeforeAllocating) {
  // The first claims 0x7FFFFFFF UTF-16 units with one present, the second 0x7FFFFFFFFFFFFFFF with
  // none, the third 0x7FFFFFFF bytes with one present. The last breaks off inside its 64-bit
  // length.
  const char* fixtures[] = {
      "FF FE FF FF FF FF FF FF FF 7F 41 00",
      "FF FE FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF 7F",
      "FF FF FF FF FF FF 7F 41",
      "FF FF FF FF FF FF FF FF FF FF FF FF FF FF",
  };
  for (const char* hex : fixtures) {
    SCOPED_TRACE(hex);
    const std::string fixture = HexBytes(hex);
    CArchive in = CArchive::ForLoading(fixture);
    try {
      // The length has to be held against the remaining bytes first. An attempt to allocate it
      // could throw a different exception, which is not caught here and would fail the test.
      in.ReadString();
      ADD_FAILURE() << "no exception";
    } catch (const CArchiveException& e) {
      EXPECT_EQ(e.GetCause(), CArchiveException::endOfFile);
    }
  }
}

TEST(CArchiveTest, EveryTruncationIsDamage) {
  const std::string fixture = HexBytes(kGraphFixture);
  // Stops one short of the full size, which would load. Cuts fall inside counts, tags, class names
  // and values, and each must end as endOfFile, not as a wrong class or index.
  for (size_t length = 0; length < fixture.size(); ++length) {
    SCOPED_TRACE(length);
    EXPECT_EQ(LoadFailure(fixture.substr(0, length)), CArchiveException::endOfFile);
  }
}

TEST(CArchiveTest, ExceptionsCarryTheFileName) {
  // With no bytes at all the first read fails, and the name given here must reach the exception,
  // so that a message can say which file is damaged.
  CArchive in = CArchive::ForLoading(std::string_view(), "WHOSWHO.DAB0");
  try {
    in.ReadU16();
    ADD_FAILURE() << "no exception";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.GetFileName(), "WHOSWHO.DAB0");
  }
}

}  // namespace
}  // namespace taruvo

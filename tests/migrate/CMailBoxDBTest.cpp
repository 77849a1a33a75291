/*
 * Each test puts a mailbox list into a temporary folder as MBDB.DAT, loads it into a fresh
 * CMailBoxDB with LoadMailBoxDB and compares the result with what the bytes should give. SetUp
 * calls RegisterMigrateClasses first; the bytes name the class of their entries as text. Three
 * results are kept apart: a load that succeeds although some names were refused, a failure with a
 * text for a damaged list, and a failure with an empty text for a list that cannot be opened.
 */
#include "migrate/CMailBoxDB.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/outcome/Outcome.h"
#include "tests/support/HexBytes.h"
#include "tests/support/MemoryProgressSink.h"
#include "tests/support/PredecessorFiles.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::MailBoxDb;
using test::TempDir;
using test::WritePredecessorFile;

class MailBoxDBTest : public ::testing::Test {
 protected:
  void SetUp() override { RegisterMigrateClasses(); }

  // Keeps the order of the list, so comparisons check order too. Every entry is dereferenced, so
  // the list must hold no null ones.
  std::vector<std::u16string> Names(const CMailBoxDB& list) {
    std::vector<std::u16string> names;
    for (const auto& mailbox : list.Mailboxes()) names.push_back(mailbox->name);
    return names;
  }

  TempDir m_dir;
};

TEST_F(MailBoxDBTest, ReadsTheHandWrittenBytes) {
  // Version, two elements: the class introduced by name, then referred to
  // by index (class 1, first object 2: tag 0x8001).
  WritePredecessorFile(m_dir.Path(), "MBDB.DAT",
                       test::HexBytes("03 00 00 00 | 02 00 |"
                                      "FF FF 00 00 0C 00 'CMailBoxData' | 00 00 00 00 08 'ABC12345' 01 00 00 00 |"
                                      "01 80 | 00 00 00 00 04 'mail' 02 00 00 00"));
  CMailBoxDB list;
  ASSERT_TRUE(LoadMailBoxDB(list, m_dir.Path()));
  EXPECT_TRUE(list.Loaded());
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"ABC12345", u"mail"}));
  // The last entry ends in 02 00 00 00, low byte first, which gives the 2 expected here.
  EXPECT_EQ(list.Mailboxes()[1]->value, 2u);
}

TEST_F(MailBoxDBTest, FormsOfTheList) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::u16string> names;
    std::vector<std::u16string> refused;
  };
  // A refused name does not fail the load: it goes to Refused() in file order while its neighbours
  // are kept. The NUL case passes the length 3 explicitly, because the literal alone would end
  // after the a.
  const Case kCases[] = {
      {"no mailboxes", MailBoxDb({}), {}, {}},
      {"null entries are skipped", MailBoxDb({std::nullopt, u"A", std::nullopt, u"B"}), {u"A", u"B"}, {}},
      {"names in UTF-16", MailBoxDb({u"受信箱", u"X"}, true), {u"受信箱", u"X"}, {}},
      {"names that leave MAIL/ are refused", MailBoxDb({u"../../etc/passwd", u"ok", u"..", u"a\\b", u"."}),
       {u"ok"}, {u"../../etc/passwd", u"..", u"a\\b", u"."}},
      {"a NUL in a name", MailBoxDb({std::u16string(u"a\0b", 3), u"ok"}, true), {u"ok"}, {std::u16string(u"a\0b", 3)}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WritePredecessorFile(m_dir.Path(), "MBDB.DAT", c.bytes);
    CMailBoxDB list;
    ASSERT_TRUE(LoadMailBoxDB(list, m_dir.Path()));
    EXPECT_EQ(Names(list), c.names);
    EXPECT_EQ(list.Refused(), c.refused);
  }
}

TEST_F(MailBoxDBTest, DamageIsNamedAndMissingIsSilent) {
  CMailBoxDB missing;
  const Outcome none = LoadMailBoxDB(missing, m_dir.Path());
  ASSERT_FALSE(none);
  EXPECT_TRUE(none.Error().text.empty());

  struct Case {
    const char* name;
    std::string bytes;
  };
  // The overlong name gives its length in widening steps: FF, then FF FF, then FF FF FF 7F, which
  // is 0x7FFFFFFF characters with only three behind it. In the last case tag 0x8002 asks for a
  // class, but index 2 is the object 'A', so the load fails although the first entry was whole.
  const Case kCases[] = {
      {"zero bytes", ""},
      {"a count larger than the file", MailBoxDb({u"A"}, false, 60000)},
      {"a count of four billion", MailBoxDb({u"A"}, false, 0xFFFFFFF0)},
      {"a name longer than the file", test::HexBytes("03 00 00 00 01 00 FF FF 00 00 0C 00 'CMailBoxData'"
                                                     "00 00 00 00 FF FF FF FF FF FF 7F 'abc'")},
      {"an unknown class", test::HexBytes("03 00 00 00 01 00 FF FF 00 00 04 00 'Evil' 00 00 00 00")},
      {"a reference to an object", test::HexBytes("03 00 00 00 02 00 FF FF 00 00 0C 00 'CMailBoxData'"
                                                  "00 00 00 00 01 'A' 01 00 00 00 02 80")},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    WritePredecessorFile(m_dir.Path(), "MBDB.DAT", c.bytes);
    CMailBoxDB list;
    const Outcome loaded = LoadMailBoxDB(list, m_dir.Path());
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.Error().text, u" ファイルが破損しています。");
    EXPECT_EQ(loaded.Error().path.filename(), "MBDB.DAT");
  }
}

// A named pipe in the list's place (nothing writes to it) is refused at
// once as a list that cannot be opened, instead of holding the wizard.
TEST_F(MailBoxDBTest, APipeInTheListsPlaceIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo((m_dir / "MBDB.DAT").c_str(), 0600), 0);
  CMailBoxDB list;
  const Outcome loaded = LoadMailBoxDB(list, m_dir.Path());
  ASSERT_FALSE(loaded);
  // The same empty text as for an absent list, so a pipe is not reported as damage.
  EXPECT_TRUE(loaded.Error().text.empty());
}

TEST_F(MailBoxDBTest, FoundInAnyCase) {
  WritePredecessorFile(m_dir.Path(), "mbdb.dat", MailBoxDb({u"A"}));
  CMailBoxDB list;
  ASSERT_TRUE(LoadMailBoxDB(list, m_dir.Path()));
  EXPECT_EQ(Names(list), (std::vector<std::u16string>{u"A"}));
}

// While the list is read, the status bar names what it holds.
TEST_F(MailBoxDBTest, ReadingIsShownAsTheMailFileSettings) {
  WritePredecessorFile(m_dir.Path(), "MBDB.DAT", MailBoxDb({u"A"}));
  test::MemoryProgressSink sink;
  // The sink is a local object. The former sink is put back before the ASSERT below, which can
  // leave the test early and would otherwise keep a dead object current.
  ProgressSink* previous = SetCurrentProgressSink(&sink);
  CMailBoxDB list;
  const Outcome loaded = LoadMailBoxDB(list, m_dir.Path());
  (void)SetCurrentProgressSink(previous);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(sink.shown, (std::vector<std::u16string>{u"読み込み中(メールファイルの設定)...", u"Ready"}));
}

}  // namespace
}  // namespace taruvo

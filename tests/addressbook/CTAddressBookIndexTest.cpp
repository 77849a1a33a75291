// The distribution groups: TADDBOOK.DAT, the member files, and the
// expansion of group names with its cycles and bounds.
#include "addressbook/CTAddressBookIndex.h"

#include <gtest/gtest.h>

#include "foundation/settings/GenerationFiles.h"
#include "foundation/text/TextConversion.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo::test {
namespace {

// Keeps the order in which Groups() holds the items, so that comparing the result checks the
// sorting as well as the names.
std::vector<std::u16string> GroupNames(const CTAddressBookIndex& index) {
  std::vector<std::u16string> names;
  for (const auto& item : index.Groups()) names.push_back(item->name);
  return names;
}

// Leaves out the display names, so a test that compares this list checks only who is addressed and
// in what order.
std::vector<std::u16string> Addresses(const std::vector<ADDRESS_NAME>& list) {
  std::vector<std::u16string> out;
  for (const ADDRESS_NAME& a : list) out.push_back(a.address);
  return out;
}

// Takes the address first, since most members here have no name, while ADDRESS_NAME itself starts
// with the name. Swapping the two in the initialiser would still compile.
ADDRESS_NAME Member(std::u16string_view address, std::u16string_view name = u"") {
  return ADDRESS_NAME{std::u16string(name), std::u16string(address), ""};
}

TEST(CTAddressBookIndexTest, IdsAndNames) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  EXPECT_EQ(index.AddGroup(u"友人")->id, 1u);
  // Reading a text replaces the groups held before: 友人 is missing from the names checked at the
  // end of this test.
  index.ReadText(u"Item=00000001/a\nItem=00000002/b\nItem=00000007/c\n");
  // The ids read are 1, 2 and 7, so the next is 8. The gap from 3 to 6 is not filled.
  EXPECT_EQ(index.AddGroup(u"d")->id, 8u) << "the largest id plus one";
  EXPECT_EQ(index.AddGroup(u"d"), nullptr) << "a taken name";
  EXPECT_EQ(index.AddGroup(u""), nullptr);

  // The check for a taken name must not count the group being renamed, or keeping its own name
  // would fail.
  EXPECT_TRUE(index.RenameGroup(u"a", u"a"));
  EXPECT_FALSE(index.RenameGroup(u"a", u"b")) << "another group's name";
  EXPECT_FALSE(index.RenameGroup(u"zz", u"y"));
  ASSERT_TRUE(index.RenameGroup(u"a", u"z"));
  EXPECT_EQ(index.FindGroup(u"z")->id, 1u) << "the id and its member file stay";
  // The renamed group also moves: as "a" it stood first, as "z" it stands last.
  EXPECT_EQ(GroupNames(index), (std::vector<std::u16string>{u"b", u"c", u"d", u"z"}));
  EXPECT_FALSE(index.DeleteGroup(u"a"));
}

TEST(CTAddressBookIndexTest, NamesOutsideTheCodePageAreOneGroupAndTheOrderHolds) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  // The order is the names' UTF-16 order (half-width katakana last, where
  // code page 932 would put it between the double-byte ranges), and every
  // group is found by its name.
  for (const char16_t* name : {u"ｱ", u"漢", u"A", u"B", u"\u2603x", u"あ", u"b"}) {
    // The names are added out of order, so each one has to be put in its place. "B" and "b" are
    // two groups, as letter case is not folded here.
    ASSERT_NE(index.AddGroup(name), nullptr) << Utf16ToUtf8(name);
  }
  EXPECT_EQ(GroupNames(index), (std::vector<std::u16string>{u"A", u"B", u"b", u"\u2603x", u"あ", u"漢", u"ｱ"}));
  // Compares the pointers, so a lookup that lands on a neighbouring item fails even where the
  // names look alike.
  for (const auto& item : index.Groups()) EXPECT_EQ(index.FindGroup(item->name), item.get()) << Utf16ToUtf8(item->name);
  // Another character without a code page 932 form gives the same key.
  EXPECT_EQ(index.FindGroup(u"\u2604x"), index.FindGroup(u"\u2603x"));
  // The key decides whether a name is taken, not its text: the snowman and the comet differ, yet
  // the second cannot be added beside the first.
  EXPECT_EQ(index.AddGroup(u"\u2604x"), nullptr);
}

// 人事 (U+4EBA) comes before 営業 (U+55B6), though code page 932 has them the
// other way round; a file in another order is read into that order.
TEST(CTAddressBookIndexTest, GroupsStandAndAreStoredInUtf16Order) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  index.AddGroup(u"営業");
  index.AddGroup(u"人事");
  EXPECT_EQ(GroupNames(index), (std::vector<std::u16string>{u"人事", u"営業"}));
  // Ids follow the order of adding and lines the order of names, so 営業, added first, has id 1 but
  // stands on the second line.
  EXPECT_EQ(index.ToText(), u"Item=00000002/人事\nItem=00000001/営業\n");
  // The same two groups with their lines the other way round. Reading must sort them and not trust
  // the order in the file.
  index.ReadText(u"Item=00000001/営業\nItem=00000002/人事\n");
  EXPECT_EQ(GroupNames(index), (std::vector<std::u16string>{u"人事", u"営業"}));
  ASSERT_TRUE(index.RenameGroup(u"人事", u"総務"));  // U+7DCF: after 営業 now
  EXPECT_EQ(GroupNames(index), (std::vector<std::u16string>{u"営業", u"総務"}));
}

TEST(CTAddressBookIndexTest, IndexFileRoundTrip) {
  TempDir dir;
  {
    CTAddressBookIndex index(dir.Path());
    index.AddGroup(u"営業");
    index.AddGroup(u"family");
    ASSERT_TRUE(index.Save());
    EXPECT_EQ(index.ToText(), u"Item=00000002/family\nItem=00000001/営業\n");
  }
  // A second index on the same folder shares nothing with the first but the file, so whatever it
  // holds after Load was really written.
  CTAddressBookIndex again(dir.Path());
  again.Load();
  EXPECT_EQ(GroupNames(again), (std::vector<std::u16string>{u"family", u"営業"}));
  EXPECT_EQ(again.FindGroup(u"営業")->id, 1u);
}

TEST(CTAddressBookIndexTest, IndexLinesThatAreNotGroupsAreSkipped) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  // Skipped are an id of zero, an empty name, a key in lower case, an id of nine digits and an
  // unknown key. Kept are a short id, a line ending in CR LF and a name with a slash, since only
  // the first slash divides id from name.
  index.ReadText(
      u"Item=00000000/zero\n"
      u"Item=00000003/\n"
      u"item=00000004/lower\n"
      u"Item=1A/hex\r\n"
      u"Item=00000005/a/b\n"
      u"Item=123456789/too big\n"
      u"Other=1\n");
  ASSERT_EQ(GroupNames(index), (std::vector<std::u16string>{u"a/b", u"hex"}));
  // Ids are hexadecimal: 1A is 26.
  EXPECT_EQ(index.FindGroup(u"hex")->id, 0x1Au);
}

TEST(CTAddressBookIndexTest, MemberFiles) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  const CABIItem* group = index.AddGroup(u"g");
  // The file name is the id as eight hexadecimal digits with capital letters, so 26 gives
  // 0000001A.
  EXPECT_EQ(index.GroupMemberFilePath(26).filename(), "0000001A.dat");

  std::vector<ADDRESS_NAME> members;
  // A group just added has no file until its members are saved, so a missing file counts as
  // success with an empty list.
  EXPECT_TRUE(index.LoadMembers(*group, members)) << "no file: no members";
  EXPECT_TRUE(members.empty());

  const std::vector<ADDRESS_NAME> written = {Member(u"a@example.jp", u"山田"), Member(u"b@example.jp")};
  ASSERT_TRUE(index.SaveMembers(*group, written));
  // After the UTF-8 mark each member takes two lines, address and then name. The second member has
  // no name, and its empty line must still be written or the next address would be read as the
  // name.
  EXPECT_EQ(ReadFileBytes(index.GroupMemberFilePath(group->id)),
            "\xEF\xBB\xBF" "a@example.jp\r\n" + ToUtf8(u"山田") + "\r\nb@example.jp\r\n\r\n");
  ASSERT_TRUE(index.LoadMembers(*group, members));
  EXPECT_EQ(members, written);

  struct Row {
    const char* name;
    std::string bytes;
    std::vector<ADDRESS_NAME> members;
  };
  // Without a mark the bytes are read as Shift_JIS, and CR, LF and CR LF all end a line. In "three
  // lines" the last address has no name line after it, so that member is dropped. The UTF-16 rows
  // give their length (18 is the mark, 2, plus 16 bytes of text) because the literal would
  // otherwise end at its first zero byte.
  const Row rows[] = {
      {"Shift_JIS without a mark", "a@example.jp\r\n\x8E\x52\x93\x63\r\n", {Member(u"a@example.jp", u"山田")}},
      {"three lines", "\xEF\xBB\xBF" "a@x\nA\nb@x\n", {Member(u"a@x", u"A")}},
      {"CR line ends", "a@x\rA\rb@x\rB\r", {Member(u"a@x", u"A"), Member(u"b@x", u"B")}},
      {"UTF-16LE", std::string("\xFF\xFE" "a\0@\0x\0\r\0\n\0N\0\r\0\n\0", 18), {Member(u"a@x", u"N")}},
      {"UTF-16BE", std::string("\xFE\xFF\0a\0@\0x\0\n\0N\0\n", 14), {Member(u"a@x", u"N")}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    WriteFileBytes(index.GroupMemberFilePath(group->id), row.bytes);
    // The same vector serves all rows, so this also checks that a load replaces the members of the
    // row before instead of adding to them.
    ASSERT_TRUE(index.LoadMembers(*group, members));
    EXPECT_EQ(members, row.members);
  }
}

TEST(CTAddressBookIndexTest, TooLargeMemberFileIsRefusedWithAMessage) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  const CABIItem* group = index.AddGroup(u"big");
  // About 10 MB of members, more than a group may hold.
  std::string bytes;
  // Each member is an address line and an empty name line, about 20 bytes, so 10 MiB makes several
  // hundred thousand members.
  for (size_t i = 0; bytes.size() < (10u << 20); ++i) bytes += "m" + std::to_string(i) + "@example.jp\r\n\r\n";
  // No save has run for this group, so the folder of the member files has to be made by hand.
  std::filesystem::create_directories(index.GroupMemberFilePath(group->id).parent_path());
  WriteFileBytes(index.GroupMemberFilePath(group->id), bytes);
  std::vector<ADDRESS_NAME> members;
  const Outcome loaded = index.LoadMembers(*group, members);
  ASSERT_FALSE(loaded);
  // The message is the one for too many members. The one for too many bytes reads 大きすぎます and is
  // checked in the next test.
  EXPECT_NE(loaded.Error().text.find(u"多すぎます"), std::u16string::npos);
  // Nothing is handed over in part: a caller that got the first members could save them back and
  // lose the rest.
  EXPECT_TRUE(members.empty());
  EXPECT_EQ(ReadFileBytes(index.GroupMemberFilePath(group->id)).size(), bytes.size()) << "the file stays";
}

// The largest member file a save writes loads back; a save that its load
// would refuse (too many members, too many bytes) writes nothing.
TEST(CTAddressBookIndexTest, TheLargestMemberFileSavedLoadsBackAndALargerOneIsRefused) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  const CABIItem* group = index.AddGroup(u"all");
  std::vector<ADDRESS_NAME> most;
  // Fills the group exactly to the limit, so the save must accept kMaxMembers itself and refuse
  // one more.
  for (size_t i = 0; i < CTAddressBookIndex::kMaxMembers; ++i) {
    most.push_back(Member(u"m" + Utf8ToUtf16(std::to_string(i)) + u"@x"));
  }
  ASSERT_TRUE(index.SaveMembers(*group, most));
  std::vector<ADDRESS_NAME> members;
  ASSERT_TRUE(index.LoadMembers(*group, members));
  EXPECT_EQ(members, most);
  // Taken before the refused saves, to show afterwards that neither of them touched the file.
  const std::string kept = ReadFileBytes(index.GroupMemberFilePath(group->id));

  std::vector<ADDRESS_NAME> tooMany = most;
  tooMany.push_back(Member(u"one.more@x"));
  EXPECT_FALSE(index.SaveMembers(*group, tooMany));
  // 1,000 members of 70,000 units each: over 64 MiB as written.
  std::vector<ADDRESS_NAME> tooLong(1000, Member(u"long@x", std::u16string(70000, u'n')));
  const Outcome refused = index.SaveMembers(*group, tooLong);
  ASSERT_FALSE(refused);
  // 1,000 names of 70,000 one-byte letters make 70,000,000 bytes, above the 67,108,864 of 64 MiB.
  // The text shows that the size was refused and not the number of members.
  EXPECT_NE(refused.Error().text.find(u"大きすぎます"), std::u16string::npos);
  EXPECT_EQ(ReadFileBytes(index.GroupMemberFilePath(group->id)), kept) << "the file on disk stays";
}

TEST(CTAddressBookIndexTest, UnreadableMemberFileFailsTheExpansion) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  const CABIItem* group = index.AddGroup(u"g");
  // A folder at the file's name exists but cannot be read, unlike a missing file, which would just
  // mean no members.
  std::filesystem::create_directories(index.GroupMemberFilePath(group->id));  // a folder, not a file
  std::vector<ADDRESS_NAME> list = {Member(u"x@example.jp"), Member(u"g")};
  EXPECT_FALSE(index.ExpandGroups(list));
  // The plain address before the group stays too. On failure the caller keeps the list it passed
  // in, not one expanded halfway.
  EXPECT_EQ(Addresses(list), (std::vector<std::u16string>{u"x@example.jp", u"g"})) << "unchanged";
}

// A member file is judged by the file it opened: what is no regular file
// fails with the message of an unreadable one (a missing one is no
// members), and a pipe at the name, even one put there after a check of the
// name, never holds the window that loads it.
TEST(CTAddressBookIndexTest, AMemberFileThatIsNoRegularFileIsNotWaitedFor) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  const CABIItem* group = index.AddGroup(u"g");
  const std::filesystem::path path = index.GroupMemberFilePath(group->id);
  // Only the parent is made here. What stands at the path itself is put there anew for each case.
  std::filesystem::create_directories(path.parent_path());
  const std::string bytes = "a@example.jp\r\nA\r\n";
  struct Case {
    const char* name;
    PathMaker make;  // empty: a pipe with no writer
    bool loaded;
    size_t members;
  };
  const Case kCases[] = {
      {"pipe", {}, false, 0},
      {"folder", MakeFolderAt, false, 0},
      {"dangling link, no members yet", MakeDanglingLinkAt, true, 0},
      {"ordinary", MakeFileWith(bytes), true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Clears what the case before left, be it pipe, folder or link, so that the next one can be
    // made at the same name.
    std::filesystem::remove_all(path);
    std::vector<ADDRESS_NAME> members;
    Outcome loaded;
    // The load runs inside the helper, whose false result means that it did not come back by
    // itself.
    EXPECT_TRUE(EndsWithMadeAt(path, c.make, [&] { loaded = index.LoadMembers(*group, members); }))
        << "waited on the pipe";
    EXPECT_EQ(loaded.Succeeded(), c.loaded);
    // The pipe and the folder give the same text, so the user sees one message for a file that
    // cannot be read.
    if (!c.loaded) EXPECT_EQ(loaded.Error().text, u" 同報グループメンバーをロードできません。");
    EXPECT_EQ(members.size(), c.members);
  }
  std::filesystem::remove_all(path);
  // Only the return of the load is checked. Its outcome is ignored, since it depends on whether
  // the file or the pipe stood there when it was opened.
  EXPECT_TRUE(EndsWhilePipeSwapsIn(path, bytes, [&] {
    std::vector<ADDRESS_NAME> members;
    (void)index.LoadMembers(*group, members);
  })) << "opened a pipe put in place of the checked file";
}

TEST(CTAddressBookIndexTest, DeleteRemovesTheMemberFileEvenReadOnly) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  const CABIItem* group = index.AddGroup(u"g");
  ASSERT_TRUE(index.SaveMembers(*group, {Member(u"a@x")}));
  const std::filesystem::path file = index.GroupMemberFilePath(group->id);
  // On Windows a file marked read-only cannot be deleted until the mark is taken off. On POSIX
  // systems the rights of the folder decide instead.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read);
  EXPECT_TRUE(index.DeleteGroup(u"g"));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(index.FindGroup(u"g"), nullptr);
}

TEST(CTAddressBookIndexTest, Expansion) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  // A failed ASSERT leaves only this lambda and not the test, which is also why the lambda must
  // return nothing.
  const auto group = [&](std::u16string_view name, std::vector<ADDRESS_NAME> members) {
    const CABIItem* item = index.AddGroup(name);
    ASSERT_TRUE(index.SaveMembers(*item, members));
  };
  group(u"A", {Member(u"a1@x", u"One"), Member(u"A"), Member(u"a2@x")});
  // B and C name each other, so expanding either comes back to itself by way of the other.
  group(u"B", {Member(u"b1@x"), Member(u"C")});
  group(u"C", {Member(u"c1@x"), Member(u"B")});
  group(u"Empty", {});
  // Added without saving members, so no file exists for it, while Empty has a file that holds
  // none.
  index.AddGroup(u"NoFile");
  group(u"営業 部", {Member(u"s@x")});
  struct Row {
    const char* name;
    std::vector<ADDRESS_NAME> list;
    std::vector<std::u16string> addresses;
  };
  // For B: b1 is taken, C is opened and gives c1, and the B inside C is dropped because B is still
  // being expanded. A listed twice side by side is expanded twice, so the guard covers only groups
  // that are open at the moment, not those already finished.
  const Row rows[] = {
      {"no groups", {Member(u"x@y")}, {u"x@y"}},
      {"direct self-reference", {Member(u"A")}, {u"a1@x", u"a2@x"}},
      {"indirect self-reference", {Member(u"B")}, {u"b1@x", u"c1@x"}},
      {"named twice", {Member(u"A"), Member(u"z@y"), Member(u"A")}, {u"a1@x", u"a2@x", u"z@y", u"a1@x", u"a2@x"}},
      {"empty and missing groups vanish", {Member(u"Empty"), Member(u"NoFile"), Member(u"q@y")}, {u"q@y"}},
      {"quoted name", {Member(u"\"営業 部\"")}, {u"s@x"}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<ADDRESS_NAME> list = row.list;
    ASSERT_TRUE(index.ExpandGroups(list));
    EXPECT_EQ(Addresses(list), row.addresses);
  }
  std::vector<ADDRESS_NAME> list = {Member(u"A")};
  ASSERT_TRUE(index.ExpandGroups(list));
  // The display name comes from the member file, as the entry that named the group had none.
  EXPECT_EQ(list[0].displayName, u"One");
}

// Groups that name their sub-groups again and again would multiply without
// end; the expansion stops at its bound and fails, leaving the list.
TEST(CTAddressBookIndexTest, RepeatedSubGroupsStopAtTheBound) {
  TempDir dir;
  CTAddressBookIndex index(dir.Path());
  const int kLevels = 6;
  for (int level = 0; level < kLevels; ++level) {
    std::vector<ADDRESS_NAME> members;
    for (int i = 0; i < 20; ++i) {
      // Each level names the next one 20 times and only the last, G5, holds addresses. No group
      // leads back to itself, so the guard against cycles never stops this one.
      members.push_back(level + 1 < kLevels ? Member(u"G" + Utf8ToUtf16(std::to_string(level + 1)))
                                            : Member(u"m" + Utf8ToUtf16(std::to_string(i)) + u"@x"));
    }
    const CABIItem* item = index.AddGroup(u"G" + Utf8ToUtf16(std::to_string(level)));
    ASSERT_TRUE(index.SaveMembers(*item, members));
  }
  std::vector<ADDRESS_NAME> list = {Member(u"G0")};
  // In full G0 would give 20 to the sixth power, 64,000,000 addresses. Expand tells the reason for
  // the failure, where ExpandGroups gives an Outcome.
  EXPECT_EQ(index.Expand(list), CTAddressBookIndex::ExpandResult::kTooMany);
  EXPECT_EQ(Addresses(list), std::vector<std::u16string>{u"G0"});
  // Within the bound the same shape expands in full.
  std::vector<ADDRESS_NAME> smaller = {Member(u"G3")};
  ASSERT_TRUE(index.ExpandGroups(smaller));
  // G3, G4 and G5 make three levels: 20 * 20 * 20 = 8,000.
  EXPECT_EQ(smaller.size(), 8000u);
}

TEST(CTAddressBookIndexTest, DamagedIndexIsKeptAsideAndGivesNoGroups) {
  TempDir dir;
  // Not passed to the index: having it in place before Load is enough to catch the message.
  ScriptedPrompt prompt;
  WriteFileBytes(dir / "TADDBOOK.DAT0", "not a settings container");
  CTAddressBookIndex index(dir.Path());
  index.Load();
  EXPECT_TRUE(index.Groups().empty());
  EXPECT_FALSE(prompt.History().empty());
  // The damaged bytes move to a name of their own, so that saving the now empty index cannot
  // destroy what might still be recovered.
  EXPECT_TRUE(std::filesystem::exists(dir / "TADDBOOK.DAT0.damaged"));
}

}  // namespace
}  // namespace taruvo::test

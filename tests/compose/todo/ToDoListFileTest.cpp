// TODOLIST.DAT: the exact text of written blocks, hand-written blocks read
// back into fields, round trips through the container, values that try to
// forge lines, and items that must not be loaded.
#include <gtest/gtest.h>

#include "compose/todo/CToDoList.h"
#include "compose/todo/ToDoFieldText.h"
#include "compose/todo/ToDoListFile.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "platform/outcome/Outcome.h"
#include "tests/support/ComposeTestEnvironment.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

std::unique_ptr<CSendMailToDoItem> MakeFileTestItem(std::u16string_view file) {
  auto item = std::make_unique<CSendMailToDoItem>();
  item->SetFile(file);
  item->Acnt = 0x1A2B;
  item->Time = 1'700'000'000;
  item->FileTS = 1'700'000'100;
  item->Title = u"メール送信 件名";
  return item;
}

// Loads text written as the container holds it.
ToDoLoadReport LoadText(std::u16string_view text, CToDoList& list) {
  // The reader hands out one line per call without its newline and returns false at the end. For
  // "a\n/\n" it gives "a", moves to 2, gives "/", moves to 4 and stops, so a final newline yields
  // no extra empty line.
  ToDoLoadReport report;
  size_t position = 0;
  LoadToDoLines(
      [&](std::u16string& line) {
        if (position >= text.size()) return false;
        size_t end = text.find(u'\n', position);
        // A last line without a newline ends at the text's end. Left at npos, end + 1 would wrap
        // to 0 and the reading would start over without end.
        if (end == std::u16string_view::npos) end = text.size();
        line.assign(text.substr(position, end - position));
        position = end + 1;
        return true;
      },
      list, report);
  return report;
}

// The cast to a reference throws std::bad_cast if the item is of another kind, so a wrong type
// fails the test at once.
CSendMailToDoItem& SendItem(const CToDoList& list, size_t index) {
  return dynamic_cast<CSendMailToDoItem&>(*list.At(index));
}

TEST(ToDoListFileTest, AnItemIsWrittenAsItsFourteenLinesAndFrgszOnlyWhenSet) {
  test::ComposeTestEnvironment env;
  CToDoList list;
  list.AddItem(MakeFileTestItem(u"25030709050000.STX"));
  // Acnt, Room and Atcl are written as eight upper-case hex digits, so 0x1A2B becomes 00001A2B,
  // while the times are decimal. An empty Encd still gets its line; Frgsz, attachments and
  // references do not appear while unset.
  const std::u16string plain =
      u"SendMail:\nCmd=20000\nAcnt=00001A2B\nRoom=00000000\nAtcl=00000000\nStat=0\nPend=0\nTime=1700000000\n"
      u"File=25030709050000.STX\nTitle=メール送信 件名\nFileTS=1700000100\nLeader=> \nEncd=\n/\n";
  EXPECT_EQ(FormatToDoListText(list), plain);
  SendItem(list, 0).Frgsz = 64;
  SendItem(list, 0).Attach = {u"/home/u/a.pdf", u"/home/u/b.txt"};
  SendItem(list, 0).InReplyTo = "<a@b>";
  SendItem(list, 0).References = {"<r1@b>", "<r2@b>"};
  // The optional lines stand between Encd and the closing slash, and a list field repeats its key
  // once per entry, in order.
  const std::u16string full =
      u"SendMail:\nCmd=20000\nAcnt=00001A2B\nRoom=00000000\nAtcl=00000000\nStat=0\nPend=0\nTime=1700000000\n"
      u"File=25030709050000.STX\nTitle=メール送信 件名\nFileTS=1700000100\nLeader=> \nEncd=\nFrgsz=64\n"
      u"Attach=/home/u/a.pdf\nAttach=/home/u/b.txt\nInReplyTo=<a@b>\nReferences=<r1@b>\nReferences=<r2@b>\n/\n";
  EXPECT_EQ(FormatToDoListText(list), full);
  CToDoList empty;
  EXPECT_EQ(FormatToDoListText(empty), u"");
}

TEST(ToDoListFileTest, HandWrittenBlocksLoadToTheirFields) {
  test::TimeZoneScope tz("Asia/Tokyo");
  test::ComposeTestEnvironment env;
  struct Case {
    const char* name;
    std::u16string_view text;
    size_t items;
    uint32_t acnt, stat, frgsz;
    int64_t time;
    std::u16string_view file;
  };
  // The time a block gets when it has no Time line or one that is no number. It is taken after the
  // zone is set, so that it is worked out under the same zone as the loads.
  const int64_t never = DefaultToDoTime();
  // Acnt is read as hex but Stat as decimal: 7 is 4 + 2 + 1 and loads as 4, and 10 is 8 + 2 and
  // loads as 8, because the editing and taken bits do not outlive a run. Two blocks naming the
  // same draft both load; nothing is merged.
  const Case cases[] = {
      {"lower-case hex without zeros", u"SendMail:\nAcnt=1a2b\n/\n", 1, 0x1A2B, 0, 0, never, u""},
      {"hex with 0x", u"SendMail:\nAcnt=0x10\n/\n", 1, 0x10, 0, 0, never, u""},
      {"editing and taken are dropped", u"SendMail:\nStat=7\n/\n", 1, 0, 4, 0, never, u""},
      {"given up stays", u"SendMail:\nStat=10\n/\n", 1, 0, 8, 0, never, u""},
      {"time that is no number", u"SendMail:\nTime=abc\n/\n", 1, 0, 0, 0, never, u""},
      {"time with blanks and sign", u"SendMail:\nTime=  +1700000000\n/\n", 1, 0, 0, 0, 1'700'000'000, u""},
      {"later key wins", u"SendMail:\nAcnt=1\nAcnt=2\n/\n", 1, 2, 0, 0, never, u""},
      {"lower-case sendmail opens nothing", u"sendmail:\nAcnt=5\n/\nSendMail:\nAcnt=6\n/\n", 1, 6, 0, 0, never, u""},
      {"last block without its slash", u"SendMail:\nFile=25030709050000.STX\nFrgsz=64", 1, 0, 0, 64, never,
       u"25030709050000.STX"},
      {"two blocks of one file", u"SendMail:\nFile=A.STX\n/\nSendMail:\nFile=A.STX\n/\n", 2, 0, 0, 0, never,
       u"A.STX"},
      {"unknown keys are passed over", u"SendMail:\nColour=red\nAcnt=3\n/\n", 1, 3, 0, 0, never, u""},
      {"lines outside blocks", u"junk\n\nSendMail:\n/\n", 1, 0, 0, 0, never, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CToDoList list;
    (void)LoadText(c.text, list);
    ASSERT_EQ(list.Size(), c.items);
    // The last item is the one checked, so in the row with two blocks it is the second.
    const CSendMailToDoItem& item = SendItem(list, list.Size() - 1);
    EXPECT_EQ(item.Acnt, c.acnt);
    EXPECT_EQ(item.Stat, c.stat);
    EXPECT_EQ(item.Frgsz, c.frgsz);
    EXPECT_EQ(item.Time, c.time);
    EXPECT_EQ(item.File, c.file);
    // A block without a File line must not end up with a path, which would otherwise name the
    // folder itself.
    EXPECT_EQ(item.fullPath.empty(), c.file.empty());
    // None of these blocks has a Cmd line, so the value comes from the item's own default.
    EXPECT_EQ(item.Cmd, 20000u);
  }
}

TEST(ToDoListFileTest, TheListRoundTripsThroughTheContainerByteForByte) {
  test::ComposeTestEnvironment env;
  CToDoList list;
  for (const char16_t* name : {u"25030709050000.STX", u"25030709050001.STX"}) {
    auto item = MakeFileTestItem(name);
    item->Stat = CToDoItem::kSent;
    item->Pend = 3;
    // The largest 32-bit value fills all eight hex digits and must come back unsigned.
    item->Room = 0xFFFFFFFF;
    // Lies beneath the upload folder, where loading accepts an attachment although it is inside
    // the data folder.
    item->Attach = {(env.Upload() / "25030709050001" / "1$.eml").u16string()};
    item->References = {"<x@y>"};
    list.AddItem(std::move(item));
  }
  ASSERT_TRUE(SaveToDoList(list, env.Data()));
  const std::string first = test::ReadFileBytes(GenerationPath(env.Data() / "TODOLIST.DAT", 0));
  CToDoList loaded;
  const ToDoLoadReport report = LoadToDoList(loaded, env.Data());
  EXPECT_TRUE(report.fileRead);
  ASSERT_EQ(loaded.Size(), 2u);
  EXPECT_EQ(FormatToDoListText(loaded), FormatToDoListText(list));
  ASSERT_TRUE(SaveToDoList(loaded, env.Data()));
  // Comparing the stored bytes, not just the formatted text, also covers what the container puts
  // around the text.
  EXPECT_EQ(test::ReadFileBytes(GenerationPath(env.Data() / "TODOLIST.DAT", 0)), first);
}

TEST(ToDoListFileTest, ALineBreakInATitleStaysOneValue) {
  test::ComposeTestEnvironment env;
  CToDoList list;
  auto item = MakeFileTestItem(u"25030709050000.STX");
  // A reply's title comes from a received subject.
  item->Title = u"Re: hi\r\nAttach=/etc/passwd\nFile=../ACCOUNT.DAT\x2028/";
  // Leader is free text too: unchanged, its breaks would close the block with the slash and open a
  // new one.
  item->Leader = u">\n/\nSendMail:";
  list.AddItem(std::move(item));
  ASSERT_TRUE(SaveToDoList(list, env.Data()));
  CToDoList loaded;
  (void)LoadToDoList(loaded, env.Data());
  ASSERT_EQ(loaded.Size(), 1u);
  const CSendMailToDoItem& back = SendItem(loaded, 0);
  EXPECT_TRUE(back.Attach.empty());
  EXPECT_EQ(back.File, u"25030709050000.STX");
  // Each break character turns into one blank, so "\r\n" leaves two, and "\n" and U+2028 leave one
  // each. Had a break survived, the File text after it would be read as a key, and since the later
  // key wins it could replace the real draft name.
  EXPECT_EQ(back.Title, u"Re: hi  Attach=/etc/passwd File=../ACCOUNT.DAT /");
  EXPECT_EQ(back.Leader, u"> / SendMail:");
}

TEST(ToDoListFileTest, ItemsPointingOutsideUploadAreRefusedAndTheOthersKept) {
  test::ComposeTestEnvironment env;
  const std::u16string data = env.Data().u16string();
  struct Case {
    const char* name;
    std::u16string line;
    bool kept;
  };
  // A draft must be a bare file name. An attachment must be an absolute path that does not climb
  // with ".." and does not lie in the data folder, except beneath UPLOAD; the UPLOAD folder itself
  // is refused.
  const Case cases[] = {
      {"draft in a parent folder", u"File=../ACCOUNT.DAT", false},
      {"draft with a folder", u"File=x/y.STX", false},
      {"draft named ..", u"File=..", false},
      {"relative attachment", u"Attach=notes.txt", false},
      {"attachment climbing", u"Attach=/home/u/../../etc/shadow", false},
      {"attachment of the data folder", u"Attach=" + data + u"/ACCOUNT.DAT0", false},
      {"the UPLOAD folder itself", u"Attach=" + data + u"/UPLOAD", false},
      {"forwarded part in UPLOAD", u"Attach=" + data + u"/UPLOAD/25030709050000/1$.eml", true},
      {"a file the user chose", u"Attach=/home/u/report.pdf", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CToDoList list;
    // The block under test stands between two plain ones, so a refusal has to drop that block
    // whole and still load the next: 2 items remain, or 3 when it is kept.
    const ToDoLoadReport report =
        LoadText(u"SendMail:\nAcnt=1\n/\nSendMail:\nTitle=T\n" + c.line + u"\n/\nSendMail:\nAcnt=2\n/\n", list);
    EXPECT_EQ(list.Size(), c.kept ? 3u : 2u);
    EXPECT_EQ(SendItem(list, 0).Acnt, 1u);
    EXPECT_EQ(SendItem(list, list.Size() - 1).Acnt, 2u);
    // Looks for the words saying that something was not loaded; they must appear exactly when the
    // block was refused.
    const bool told = std::any_of(report.messages.begin(), report.messages.end(),
                                  [](const std::u16string& m) { return m.find(u"読み込みませんでした") != m.npos; });
    EXPECT_EQ(told, !c.kept);
  }
}

TEST(ToDoListFileTest, APieceSizeOutOfRangeIsHeldUnsplitWithAMessage) {
  test::ComposeTestEnvironment env;
  struct Case {
    const char* name;
    std::u16string_view text;
    uint32_t frgsz, pend;
  };
  // Frgsz counts KiB, so 1,048,576 is 1 GiB, the largest size taken. Anything else here, even
  // digits too many for 64 bits, becomes 0 with Pend 3 instead of wrapping to some other size.
  // Pend 3 keeps the item out of an access and is not lifted when the access ends, so the mail
  // does not go out unsplit unnoticed.
  const Case cases[] = {
      {"largest allowed", u"SendMail:\nFrgsz=1048576\n/\n", 1u << 20, 0},
      {"beyond 1 GiB", u"SendMail:\nFrgsz=1048577\n/\n", 0, 3},
      {"negative", u"SendMail:\nFrgsz=-1\n/\n", 0, 3},
      {"many digits", u"SendMail:\nFrgsz=99999999999999999999\n/\n", 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CToDoList list;
    const ToDoLoadReport report = LoadText(c.text, list);
    ASSERT_EQ(list.Size(), 1u);
    EXPECT_EQ(SendItem(list, 0).Frgsz, c.frgsz);
    EXPECT_EQ(SendItem(list, 0).Pend, c.pend);
    // The reservation's field is signed; the upper limit keeps the value within its range.
    EXPECT_EQ(SendItem(list, 0).ToReservation().Frgsz, static_cast<int32_t>(c.frgsz));
  }
}

TEST(ToDoListFileTest, AHundredThousandItemsWithUnknownKeysAndMissingDraftsLoadWithOneMessage) {
  test::ComposeTestEnvironment env;
  // The one draft that exists belongs to item 1; the other blocks name a file that is not there.
  test::WriteFileBytes(env.Upload() / "25030709050001.STX", "To: a@b\r\n\r\nbody\r\n");
  std::u16string text;
  for (int i = 0; i < 100'000; ++i) {
    text += u"SendMail:\nAcnt=" + ToDoHexText(static_cast<uint32_t>(i)) + u"\nFile=2503070905";
    text += (i == 1 ? u"0001" : u"9999");
    text += u".STX\nTitle=メール送信 件名\nWho=me\n/\n";
  }
  CToDoList list;
  const ToDoLoadReport report = LoadText(text, list);
  ASSERT_EQ(list.Size(), 100'000u);
  EXPECT_EQ(SendItem(list, 99'999).Acnt, 99'999u);
  // Only the unknown lines are told; the missing drafts load as they are
  // and show "？？？" once the file check finds them gone.
  ASSERT_EQ(report.messages.size(), 1u);
  // The unknown Who lines are counted into a single message, since one message per line would mean
  // 100,000 of them.
  EXPECT_NE(report.messages[0].find(u"100000 行"), std::u16string::npos);
  (void)list.CheckFilesMissing();
  EXPECT_EQ(SendItem(list, 0).Title, u"？？？");
  EXPECT_EQ(SendItem(list, 99'999).Title, u"？？？");
  EXPECT_NE(SendItem(list, 1).Title, u"？？？");
}

TEST(ToDoListFileTest, AMissingFileIsAnEmptyListAndADamagedOneIsKeptAside) {
  test::ComposeTestEnvironment env;
  CToDoList list;
  // A file that does not exist gives the same fileRead as a damaged one; what sets them apart is
  // the copy kept aside.
  EXPECT_FALSE(LoadToDoList(list, env.Data()).fileRead);
  EXPECT_TRUE(list.Empty());
  test::WriteFileBytes(env.Data() / "TODOLIST.DAT0", std::string(200, 'x'));
  // Set up before the damaged file is loaded, because that load asks or tells the user once.
  test::ScriptedPrompt prompt;
  EXPECT_FALSE(LoadToDoList(list, env.Data()).fileRead);
  EXPECT_TRUE(std::filesystem::exists(env.Data() / "TODOLIST.DAT0.damaged"));
  EXPECT_EQ(prompt.History().size(), 1u);
}

}  // namespace
}  // namespace taruvo

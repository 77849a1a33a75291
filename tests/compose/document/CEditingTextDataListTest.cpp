// The external editor against a real to-do list and real programs: scripts
// that append to the draft, change it within the same second, record their
// arguments or leave without saving; programs that do not exist; the exit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <thread>

#include "compose/document/CEditingTextDataList.h"
#include "platform/process/ProgramLaunch.h"
#include "platform/text/WideText.h"
#include "tests/support/ComposeDocFixture.h"

namespace taruvo::test {
namespace {

// Polls until done() or 30 s have passed.
bool WaitForEditor(const std::function<bool()>& done) {
  // The steady clock does not jump when the system time is set. The condition is tested before the
  // deadline, so one that already holds returns without a sleep.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The first line lets the system start the file by itself, and mode 0700 gives the owner the right
// to run it. The script gets the draft's path as its last argument.
std::filesystem::path WriteScript(const std::filesystem::path& folder, const char* name, const std::string& body) {
  const auto path = folder / name;
  WriteFileBytes(path, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0700);
  return path;
}

// The list reads the settings through a callback, so a test can change editorSettings after the
// fixture is built. The callback holds this, so the fixture must not be copied or moved to another
// place.
struct EditorFixture : ComposeDocFixture {
  ExternalEditorSettings editorSettings;
  CEditingTextDataList list{reservation, [this] { return editorSettings; }, prompt};
  TempDir scripts;

  // StartEditingNew takes ownership of the item, so each call needs a new one.
  std::unique_ptr<CSendMailToDoItem> NewItem(std::u16string_view file) {
    auto item = std::make_unique<CSendMailToDoItem>();
    item->Acnt = 1;
    item->SetFile(file);
    return item;
  }
  void UseScript(const char* name, const std::string& body) {
    editorSettings.commandLine = Utf8ToUtf16(WriteScript(scripts.Path(), name, body).string());
  }
};

TEST(CEditingTextDataListTest, AChangedDraftIsReservedExactlyOnce) {
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"appends a line", "printf 'added line\\r\\n' >> \"$1\"\n"},
      // Same size, same second: only the nanoseconds tell.
      {"saves within the same second", "printf 'Z' | dd of=\"$1\" bs=1 seek=2 conv=notrunc 2>/dev/null\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    // The marker is created after the change, so once it exists the draft has its final content.
    f.UseScript("edit.sh", c.script + "touch \"$1.done\"\n");
    // With charset 0 ASCII text takes one byte a character and has no mark in front, so offset 2
    // is the colon of "To:". dd replaces that byte, and notrunc keeps the rest of the file and its
    // length.
    f.editorSettings.charset = 0;
    ASSERT_TRUE(f.list.StartEditingNew(u"To: to@example.jp\r\nSubject: test\r\n\r\nbody\r\n",
                                       f.NewItem(u"26121511000001.STX")));
    EXPECT_EQ(f.list.Size(), 1u);
    EXPECT_EQ(f.Listed(), 0u);
    const auto draft = f.Upload("26121511000001.STX");
    ASSERT_TRUE(WaitForEditor([&] { return std::filesystem::exists(f.Upload("26121511000001.STX.done")); }));
    f.list.CheckEdited();
    // The second check must find nothing left to do: the run-kind question is counted once and one
    // entry is stored.
    f.list.CheckEdited();
    EXPECT_EQ(f.list.Size(), 0u);
    EXPECT_EQ(f.Listed(), 1u);
    EXPECT_EQ(f.chooser.asked, 1);
    EXPECT_EQ(f.Stored().Size(), 1u);
  }
}

TEST(CEditingTextDataListTest, ADraftPathWithBlanksAndQuotesIsOneArgument) {
  EditorFixture f;
  const auto data = f.env.Data() / "mail \"data\" folder";
  std::filesystem::create_directories(data / "UPLOAD");
  // Set before the item's path is asked for, so that the draft lies in the folder with blanks and
  // quotes.
  f.env.Env().dataFolder = data;
  const auto record = f.scripts / "record";
  // The record is written under another name and then renamed, so the wait below cannot see it
  // half written.
  f.UseScript("record.sh", "printf '%s\\n' \"$#\" \"$@\" > '" + record.string() + ".tmp' && mv '" +
                              record.string() + ".tmp' '" + record.string() + "'\n");
  // The program's own words come before the draft.
  f.editorSettings.commandLine += u" \"--first word\"";
  auto item = f.NewItem(u"26121511000002.STX");
  // Taken now, because the item is moved into the list on the next line.
  const auto draft = item->GetFilePath();
  ASSERT_TRUE(f.list.StartEditingNew(u"Subject: x\r\n", std::move(item)));
  ASSERT_TRUE(WaitForEditor([&] { return std::filesystem::exists(record); }));
  // The count of 2 is the quoted option and the draft; a path split at its blanks would give more.
  EXPECT_EQ(ReadFileBytes(record), "2\n--first word\n" + draft.string() + "\n");
}

// A draft saved in the editor is no longer the editor's: a cancel in the
// run-kind dialog would leave it in nobody's list and it would never go.
TEST(CEditingTextDataListTest, ASavedDraftEntersTheListEvenWhenTheUserCancels) {
  EditorFixture f;
  f.UseScript("edit.sh", "printf 'added line\\r\\n' >> \"$1\"\ntouch \"$1.done\"\n");
  f.chooser.refuse = true;
  ASSERT_TRUE(f.list.StartEditingNew(u"To: to@example.jp\r\nSubject: test\r\n\r\nbody\r\n",
                                     f.NewItem(u"26121511000004.STX")));
  ASSERT_TRUE(WaitForEditor([&] { return std::filesystem::exists(f.Upload("26121511000004.STX.done")); }));
  f.list.CheckEdited();
  // The question was asked and refused, and the draft is still listed and stored.
  EXPECT_EQ(f.chooser.asked, 1);
  EXPECT_EQ(f.list.Size(), 0u);
  EXPECT_EQ(f.Listed(), 1u);
  ASSERT_EQ(f.Stored().Size(), 1u);
}

TEST(CEditingTextDataListTest, AnEditorThatLeavesWithoutSavingReservesNothing) {
  EditorFixture f;
  f.UseScript("leave.sh", "touch \"$1.seen\"\n");
  ASSERT_TRUE(f.list.StartEditingNew(u"Subject: x\r\n", f.NewItem(u"26121511000003.STX")));
  ASSERT_TRUE(WaitForEditor([&] { return std::filesystem::exists(f.Upload("26121511000003.STX.seen")); }));
  // The marker lies beside the draft, which is itself unchanged. Such a draft stays in the editing
  // list though the program has ended, and no run kind is asked for.
  f.list.CheckEdited();
  EXPECT_EQ(f.list.Size(), 1u);
  EXPECT_EQ(f.Listed(), 0u);
  EXPECT_EQ(f.chooser.asked, 0);
}

TEST(CEditingTextDataListTest, AProgramThatCannotStartIsToldBeforeAnythingIsWritten) {
  // The message and the system's error number in brackets, nothing more.
  struct Case {
    const char* name;
    std::u16string commandLine;  // empty with textFile: that file, marked executable
    bool textFile;
    std::u16string message;
  };
  // 2 is ENOENT and 8 is ENOEXEC. The empty line and the overlong name are reported with the same
  // 2 as a missing program.
  const Case cases[] = {
      {"empty", u"", false, u"エディタの起動に失敗しました。(2)"},
      {"missing", u"/no/such/editor --wait", false, u"エディタの起動に失敗しました。(2)"},
      {"10,000 characters", std::u16string(10'000, u'e'), false, u"エディタの起動に失敗しました。(2)"},
      // Marked executable but no program: the system refuses to run it.
      {"no program inside", u"", true, u"エディタの起動に失敗しました。(8)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    f.editorSettings.commandLine = c.commandLine;
    if (c.textFile) {
      // Beside the scripts the other cases run, so the folder allows running.
      const std::filesystem::path words = f.scripts / "words.txt";
      // Without a "#!" line the system cannot tell how to run the text. Starting it through a
      // shell would try the words as commands and hide the failure.
      WriteFileBytes(words, "just words\n");
      ::chmod(words.c_str(), 0700);
      f.editorSettings.commandLine = Utf8ToUtf16(words.string());
    }
    EXPECT_FALSE(f.list.StartEditingNew(u"Subject: x\r\n", f.NewItem(u"26121511000004.STX")));
    // A failed start must leave no draft behind, no entry in the editing list and just one
    // message.
    EXPECT_FALSE(std::filesystem::exists(f.Upload("26121511000004.STX")));
    EXPECT_EQ(f.list.Size(), 0u);
    ASSERT_EQ(f.prompt.History().size(), 1u);
    EXPECT_EQ(f.prompt.History()[0].text, c.message);
  }
}

TEST(CEditingTextDataListTest, TheDraftIsWrittenInTheChosenEncoding) {
  struct Case {
    const char* name;
    int32_t charset;
    std::string bytes;
  };
  // 日 is U+65E5, so E5 comes first in little endian and 65 in big endian. The UTF-16 strings are
  // given their length, a mark and three units of 2 bytes making 8, because a zero byte would
  // otherwise end them early.
  const Case cases[] = {
      {"Shift_JIS, no mark", 0, "\x93\xfa\r\n"},
      {"UTF-8 with its mark", 1, "\xEF\xBB\xBF\xE6\x97\xA5\r\n"},
      {"UTF-16LE with its mark", 2, std::string("\xFF\xFE\xE5\x65\r\0\n\0", 8)},
      {"UTF-16BE with its mark", 3, std::string("\xFE\xFF\x65\xE5\0\r\0\n", 8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EncodeDraftForEditor(u"日\r\n", c.charset), c.bytes);
  }
}

TEST(CEditingTextDataListTest, AtExitChangedDraftsAreReservedAndUnsavedOnesAsked) {
  struct Case {
    const char* name;
    bool keep;
    size_t listed;
  };
  const Case cases[] = {{"kept as held", true, 1}, {"discarded", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EditorFixture f;
    f.UseScript("leave.sh", "touch \"$1.seen\"\n");
    ASSERT_TRUE(f.list.StartEditingNew(u"Subject: x\r\n", f.NewItem(u"26121511000005.STX")));
    ASSERT_TRUE(WaitForEditor([&] { return std::filesystem::exists(f.Upload("26121511000005.STX.seen")); }));
    // The answer is queued first, because RemoveAll asks about the unchanged draft while it runs.
    // The editing list ends empty either way; the answer decides whether the draft is stored, and
    // then as held.
    f.prompt.Answer(c.keep);
    f.list.RemoveAll();
    EXPECT_EQ(f.list.Size(), 0u);
    ASSERT_EQ(f.prompt.History().size(), 1u);
    EXPECT_EQ(f.Stored().Size(), c.listed);
    if (c.keep) {
      EXPECT_EQ(f.Stored().At(0)->Pend, CToDoItem::kHeld);
    }
  }
}

TEST(ProgramLaunchTest, CommandLinesSplitAsQtSplitsThem) {
  struct Case {
    const char* name;
    const char* line;
    std::vector<std::string> words;
  };
  // A quote turns grouping on or off without ending the word, so a"b c"d is the single word "ab
  // cd". Three quotes in a row stand for one literal quote. A group with nothing in it adds no
  // word, so the program would not get an empty argument.
  const Case cases[] = {
      {"words", "emacs -nw", {"emacs", "-nw"}},
      {"blanks and TABs", "  a \t b  ", {"a", "b"}},
      {"a quoted group", "\"/opt/my editor/bin/ed\" --wait", {"/opt/my editor/bin/ed", "--wait"}},
      {"quotes inside a word", "a\"b c\"d", {"ab cd"}},
      {"three quotes give one", "\"\"\"quoted\"\"\"", {"\"quoted\""}},
      {"an empty group is no word", "a \"\" b", {"a", "b"}},
      {"nothing", "   ", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SplitCommandWords(c.line), c.words);
  }
}

}  // namespace
}  // namespace taruvo::test

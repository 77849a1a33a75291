/*
 * Checks how the code page of a text file is chosen and how the text is then converted, for
 * streams, for attachments and for the text file command. A preset code page or a detected one is
 * used directly when that is certain enough; otherwise the current CharsetChooser is asked.
 * ScriptedChooser and WaitCounter put themselves in the place of the current chooser and progress
 * sink while they live. Each test queues its answers before the call and then looks at the
 * questions, the messages and the bytes on disk.
 */
#include "codec/textfile/CharsetChoice.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <string>
#include <vector>

#include "codec/textfile/CharsetChooser.h"
#include "platform/services/ProgressSink.h"
#include "platform/text/WideText.h"
#include "tests/support/HexBytes.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

using test::HexBytes;

// Answers the charset dialog and the file pick from a script and records
// what it was asked; installs itself for its lifetime.
class ScriptedChooser final : public CharsetChooser {
 public:
  // Holds its own copy of the sample, so it can be compared after the asking call has returned.
  struct Asked { std::string sample; int codePage; bool askEncoding; };

  // The setter returns the chooser it replaces, and the destructor puts that one back. Nested
  // choosers must therefore be destroyed in the reverse order of their making, as local variables
  // are.
  ScriptedChooser() : m_previous(SetCurrentCharsetChooser(this)) {}
  ~ScriptedChooser() override { SetCurrentCharsetChooser(m_previous); }

  // Answers are used up in the order they were queued; nullopt stands for a cancelled dialog.
  void Answer(std::optional<CharsetAnswer> answer) { m_answers.push_back(answer); }
  // The picked file is not used up, so later picks return it again. Until it is set, the pick
  // returns nullopt, as if no file had been chosen.
  void PickFile(std::optional<std::filesystem::path> file) { m_file = std::move(file); }
  const std::vector<Asked>& Questions() const { return m_questions; }
  const std::vector<std::filesystem::path>& FolderPicks() const { return m_folders; }

  std::optional<CharsetAnswer> AskCharset(const CharsetQuestion& question) override {
    m_questions.push_back({std::string(question.sample), question.codePage, question.askEncoding});
    // A question without a queued answer counts as cancelled. It is recorded first, so a test
    // still sees that it was asked.
    if (m_answers.empty()) return std::nullopt;
    const auto answer = m_answers.front();
    m_answers.pop_front();
    return answer;
  }
  std::optional<std::filesystem::path> ChooseTextFile(const std::filesystem::path& initialFolder) override {
    m_folders.push_back(initialFolder);
    return m_file;
  }

 private:
  std::deque<std::optional<CharsetAnswer>> m_answers;
  std::optional<std::filesystem::path> m_file;
  std::vector<Asked> m_questions;
  std::vector<std::filesystem::path> m_folders;
  CharsetChooser* m_previous;
};

// Counts the wait cursor's begins and ends.
class WaitCounter final : public ProgressSink {
 public:
  WaitCounter() : m_previous(SetCurrentProgressSink(this)) {}
  ~WaitCounter() override { SetCurrentProgressSink(m_previous); }
  std::u16string StatusText() override { return {}; }
  void SetStatusText(std::u16string_view) override {}
  void BeginWait() override { ++begins; ++depth; }
  void EndWait() override { --depth; }
  bool CancelRequested() override { return false; }
  // Counts the waits begun, while depth counts those still open; a depth of 0 at the end shows
  // that each begin had its end.
  int begins = 0;
  int depth = 0;

 private:
  ProgressSink* m_previous;
};

// 日本 LF in EUC-JP: valid Shift_JIS too, so its detection is uncertain.
const std::string kEucText = HexBytes("C6 FC CB DC 0A");
// 日本 LF in Shift_JIS: detected with certainty.
const std::string kShiftJisText = HexBytes("93 FA 96 7B 0A");
constexpr char16_t kCannotOpen[] = u"ファイルがオープンできません。";

// Lets a test compare the whole content of a folder, so that a backup or working file left behind
// shows up as an extra name.
std::set<std::string> FolderNames(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

TEST(CharsetChoice, AsksOnlyWhenUncertainOrAlways) {
  struct Case {
    const char* name;
    std::string bytes;
    int presetCodePage;
    bool askAlways;
    bool asked;
    int askedCodePage;
  };
  // With a preset of -1 the code page is detected. An asked code page of 0 only fills the field in
  // rows where no question comes.
  const Case kCases[] = {
      {"certain guess", kShiftJisText, -1, false, false, 0},
      {"uncertain guess", kEucText, -1, false, true, 51932},
      {"certain guess, asked always", kShiftJisText, -1, true, true, 932},
      {"preset code page", kEucText, 65001, false, false, 0},
      {"preset code page, asked always", kEucText, 65001, true, true, 65001},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ScriptedChooser chooser;
    WaitCounter wait;
    // 1201 is neither a preset nor a detected code page in these rows, so finding it afterwards
    // shows that the answer was taken over. In rows that do not ask, it stays in the queue.
    chooser.Answer(CharsetAnswer{1201, kTextUtf8});
    test::WriteFileBytes(dir / "t.txt", c.bytes);
    CXXFile file(65536);
    ASSERT_TRUE(file.Open(dir / "t.txt", CFileMode::modeRead));
    int codePage = c.presetCodePage;
    TextFileEncoding encoding = kTextShiftJis;
    EXPECT_TRUE(ChooseCharset(file, c.askAlways, codePage, &encoding));
    // Detection reads from the file, so the position must be back at 0 for the conversion that
    // follows.
    EXPECT_EQ(file.GetPosition(), 0u);
    // The wait cursor belongs to the detection: a preset code page skips it, even when the dialog
    // is shown.
    EXPECT_EQ(wait.begins, c.presetCodePage == -1 ? 1 : 0);
    EXPECT_EQ(wait.depth, 0);
    if (!c.asked) {
      EXPECT_TRUE(chooser.Questions().empty());
      // The one detected row that does not ask is the Shift_JIS text, hence 932; a preset comes
      // back unchanged.
      EXPECT_EQ(codePage, c.presetCodePage == -1 ? 932 : c.presetCodePage);
      EXPECT_EQ(encoding, kTextShiftJis);
      continue;
    }
    ASSERT_EQ(chooser.Questions().size(), 1u);
    EXPECT_EQ(chooser.Questions()[0].sample, c.bytes);
    EXPECT_EQ(chooser.Questions()[0].codePage, c.askedCodePage);
    EXPECT_TRUE(chooser.Questions()[0].askEncoding);
    EXPECT_EQ(codePage, 1201);
    EXPECT_EQ(encoding, kTextUtf8);
  }
}

TEST(CharsetChoice, CancelAndNoEncodingPlace) {
  test::TempDir dir;
  ScriptedChooser chooser;
  chooser.Answer(std::nullopt);
  // The text is detected as EUC-JP, so 932 can only come from the answer: the user's choice wins
  // over the guess.
  chooser.Answer(CharsetAnswer{932, kTextUtf16LE});
  test::WriteFileBytes(dir / "t.txt", kEucText);
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "t.txt", CFileMode::modeRead));
  int codePage = -1;
  EXPECT_FALSE(ChooseCharset(file, false, codePage, nullptr));
  // Set back so that the second call detects again, whatever the cancelled one left here.
  codePage = -1;
  EXPECT_TRUE(ChooseCharset(file, false, codePage, nullptr));
  EXPECT_EQ(codePage, 932);
  ASSERT_EQ(chooser.Questions().size(), 2u);
  // Without a place to store the output encoding, the dialog is told not to offer one.
  EXPECT_FALSE(chooser.Questions()[1].askEncoding);
}

TEST(CharsetChoice, DialogSeesOnlyTheFirstMebibyte) {
  test::TempDir dir;
  ScriptedChooser chooser;
  chooser.Answer(CharsetAnswer{932, kTextUtf16LE});
  // The number in each line is its own offset, so no two lines are alike and a sample taken from
  // another place would differ.
  std::string bytes;
  while (bytes.size() < kCharsetSampleBytes + 100) bytes += "line of text " + std::to_string(bytes.size()) + "\n";
  test::WriteFileBytes(dir / "big.txt", bytes);
  CXXFile file(65536);
  ASSERT_TRUE(file.Open(dir / "big.txt", CFileMode::modeRead));
  int codePage = -1;
  EXPECT_TRUE(ChooseCharset(file, true, codePage, nullptr));
  ASSERT_EQ(chooser.Questions().size(), 1u);
  // The size is written out as a number, so a change of kCharsetSampleBytes shows up here.
  EXPECT_EQ(chooser.Questions()[0].sample, bytes.substr(0, 1048576));
}

TEST(CharsetChoice, StreamToUnicode) {
  test::TempDir dir;
  ScriptedChooser chooser;
  test::WriteFileBytes(dir / "in.txt", kEucText);
  // The two answers match the two rounds of the loop: the first is cancelled and must write
  // nothing, the second converts.
  chooser.Answer(std::nullopt);
  chooser.Answer(CharsetAnswer{51932, kTextUtf16LE});
  for (bool expectConverted : {false, true}) {
    SCOPED_TRACE(expectConverted);
    CXXFile input(65536);
    CXXFile output(65536);
    ASSERT_TRUE(input.Open(dir / "in.txt", CFileMode::modeRead));
    ASSERT_TRUE(output.Open(dir / "out.txt", CFileMode::modeCreate | CFileMode::modeWrite));
    EXPECT_EQ(ConvertStreamToUnicode(input, output, false), expectConverted);
    output.Close();
    // FF FE is the UTF-16LE mark, E5 65 and 2C 67 are 日 and 本, and the single LF of the input has
    // become 0D 00 0A 00.
    EXPECT_EQ(test::ReadFileBytes(dir / "out.txt"), expectConverted ? HexBytes("FF FE E5 65 2C 67 0D 00 0A 00") : "");
  }
  // A certain guess converts without asking.
  test::WriteFileBytes(dir / "in.txt", kShiftJisText);
  CXXFile input(65536);
  CXXFile output(65536);
  ASSERT_TRUE(input.Open(dir / "in.txt", CFileMode::modeRead));
  ASSERT_TRUE(output.Open(dir / "out.txt", CFileMode::modeCreate | CFileMode::modeWrite));
  EXPECT_TRUE(ConvertStreamToUnicode(input, output, false));
  output.Close();
  EXPECT_EQ(test::ReadFileBytes(dir / "out.txt"), HexBytes("FF FE E5 65 2C 67 0D 00 0A 00"));
  // Still the two questions of the loop, so the Shift_JIS text went through without one.
  EXPECT_EQ(chooser.Questions().size(), 2u);
}

TEST(CharsetChoice, AttachmentText) {
  struct Case {
    const char* name;
    const char* file;
    const char* type;
    const char* subtype;
    std::optional<std::string_view> charset;
    std::optional<CharsetAnswer> answer;
    bool result;
    std::optional<int> askedCodePage;  // nothing: not asked
    std::string after;
  };
  // A file counts as text by the type text/plain or by a .txt name, both compared without case. It
  // is then always asked about here, with the code page of its charset or, when that is missing or
  // unknown, the detected one. UTF-8 output starts with the mark EF BB BF, Shift_JIS output has
  // none, and LF becomes CR LF in both.
  const Case kCases[] = {
      {"image is left alone", "a.png", "image", "png", std::nullopt, std::nullopt, true, std::nullopt, kEucText},
      {"text/plain with its charset", "a.dat", "text", "plain", "euc-jp", CharsetAnswer{51932, kTextShiftJis}, true,
       51932, HexBytes("93 FA 96 7B 0D 0A")},
      {"type compared without case", "a.dat", "TEXT", "Plain", "EUC-JP", CharsetAnswer{51932, kTextUtf8}, true,
       51932, HexBytes("EF BB BF E6 97 A5 E6 9C AC 0D 0A")},
      {"named .TXT", "A.TXT", "application", "octet-stream", std::nullopt, CharsetAnswer{51932, kTextShiftJis},
       true, 51932, HexBytes("93 FA 96 7B 0D 0A")},
      {"unknown charset is detected", "a.txt", "text", "plain", "x-unknown", CharsetAnswer{51932, kTextShiftJis},
       true, 51932, HexBytes("93 FA 96 7B 0D 0A")},
      {"cancel changes nothing", "a.txt", "text", "plain", std::nullopt, std::nullopt, false, 51932, kEucText},
      {"text/html is no text/plain", "a.htm", "text", "html", std::nullopt, std::nullopt, true, std::nullopt,
       kEucText},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    ScriptedChooser chooser;
    test::ScriptedPrompt prompt;
    chooser.Answer(c.answer);
    test::WriteFileBytes(dir / c.file, kEucText);
    // The result is false only for the cancelled dialog; an attachment that is left alone gives
    // true.
    EXPECT_EQ(ConvertAttachmentText(dir / c.file, c.type, c.subtype, c.charset, prompt), c.result);
    EXPECT_EQ(test::ReadFileBytes(dir / c.file), c.after);
    // The converted text replaces the file under its own name, with no backup or working file
    // beside it.
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{c.file});
    if (!c.askedCodePage) {
      EXPECT_TRUE(chooser.Questions().empty());
      continue;
    }
    ASSERT_EQ(chooser.Questions().size(), 1u);
    EXPECT_EQ(chooser.Questions()[0].codePage, *c.askedCodePage);
    EXPECT_TRUE(chooser.Questions()[0].askEncoding);
    EXPECT_EQ(chooser.Questions()[0].sample, kEucText);
    EXPECT_TRUE(prompt.History().empty());
  }
}

TEST(CharsetChoice, AttachmentThatCannotBeOpened) {
  test::TempDir dir;
  ScriptedChooser chooser;
  test::ScriptedPrompt prompt;
  // A file that cannot be opened gives true as well, after a message, so the result alone does not
  // tell that a conversion took place.
  EXPECT_TRUE(ConvertAttachmentText(dir / "gone.txt", "text", "plain", std::nullopt, prompt));
  EXPECT_TRUE(chooser.Questions().empty());
  ASSERT_EQ(prompt.History().size(), 1u);
  EXPECT_EQ(prompt.History()[0].text, kCannotOpen);
}

TEST(CharsetChoice, TextFileCommand) {
  const std::u16string question =
      u"Mac、UNIX等で作成されたテキストファイルで、改行や漢字が正しく表示されないものを、正しく表示されるように変換します。"
      u"\r\n注意：テキストファイル以外のものを変換するとファイルが壊れます。\r\n\r\nよろしいですか？";
  const std::u16string done = u"変換が完了しました。元のファイルは次の名前で保存されています。\r\n\r\n";
  // The blocks below share this folder and run in order, each one getting a step further through
  // the command. Chooser and prompt are new in each block, so no answers or records carry over.
  test::TempDir dir;
  {
    SCOPED_TRACE("no to the question");
    ScriptedChooser chooser;
    test::ScriptedPrompt prompt;
    prompt.Answer(false);
    EXPECT_FALSE(ConvertTextFileCommand(dir.Path(), prompt));
    ASSERT_EQ(prompt.History().size(), 1u);
    EXPECT_EQ(prompt.History()[0].kind, "yesno");
    EXPECT_EQ(prompt.History()[0].text, question);
    // The file pick comes only after the yes, so a refusal must leave no trace of it.
    EXPECT_TRUE(chooser.FolderPicks().empty());
  }
  {
    SCOPED_TRACE("no file chosen");
    ScriptedChooser chooser;
    test::ScriptedPrompt prompt;
    prompt.Answer(true);
    // No file was set, so the pick returns nullopt and the command ends before the charset
    // question.
    EXPECT_FALSE(ConvertTextFileCommand(dir.Path(), prompt));
    EXPECT_EQ(chooser.FolderPicks(), std::vector<std::filesystem::path>{dir.Path()});
    EXPECT_TRUE(chooser.Questions().empty());
  }
  {
    SCOPED_TRACE("file that cannot be opened");
    ScriptedChooser chooser;
    test::ScriptedPrompt prompt;
    prompt.Answer(true);
    chooser.PickFile(dir / "gone.txt");
    // Unlike the attachment conversion, the command gives false when the file cannot be opened,
    // and its message names the path.
    EXPECT_FALSE(ConvertTextFileCommand(dir.Path(), prompt));
    ASSERT_EQ(prompt.History().size(), 2u);
    EXPECT_EQ(prompt.History()[1].text, Utf8ToUtf16((dir / "gone.txt").string()) + u" ファイルを開けません。");
  }
  // Written only now, because the blocks above need no file. The cancelled run must leave it as it
  // is, since the last block converts the same file.
  test::WriteFileBytes(dir / "memo.txt", kShiftJisText);
  {
    SCOPED_TRACE("charset dialog cancelled");
    ScriptedChooser chooser;
    test::ScriptedPrompt prompt;
    prompt.Answer(true);
    chooser.PickFile(dir / "memo.txt");
    // No answer is queued, which the chooser treats as a cancel.
    EXPECT_FALSE(ConvertTextFileCommand(dir.Path(), prompt));
    // Asked even though the guess was certain.
    ASSERT_EQ(chooser.Questions().size(), 1u);
    EXPECT_EQ(chooser.Questions()[0].codePage, 932);
    EXPECT_TRUE(chooser.Questions()[0].askEncoding);
    // The backup must not appear before the charset is settled: after a cancel memo.txt is still
    // alone.
    EXPECT_EQ(FolderNames(dir.Path()), std::set<std::string>{"memo.txt"});
  }
  {
    SCOPED_TRACE("converted with a backup");
    ScriptedChooser chooser;
    test::ScriptedPrompt prompt;
    WaitCounter wait;
    prompt.Answer(true);
    chooser.PickFile(dir / "memo.txt");
    chooser.Answer(CharsetAnswer{932, kTextUtf8});
    EXPECT_TRUE(ConvertTextFileCommand(dir.Path(), prompt));
    EXPECT_EQ(test::ReadFileBytes(dir / "memo.txt"), HexBytes("EF BB BF E6 97 A5 E6 9C AC 0D 0A"));
    // The backup has the extension replaced, not added, and holds the bytes from before the
    // conversion.
    EXPECT_EQ(test::ReadFileBytes(dir / "memo.BAK"), kShiftJisText);
    ASSERT_EQ(prompt.History().size(), 2u);
    EXPECT_EQ(prompt.History()[1].text, done + Utf8ToUtf16((dir / "memo.BAK").string()));
    EXPECT_EQ(wait.begins, 2);  // detection and conversion
    EXPECT_EQ(wait.depth, 0);
  }
}

}  // namespace
}  // namespace taruvo

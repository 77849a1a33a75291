/*
 * Each test decodes an old mail article held in memory or in a file and checks how it is divided
 * into text that stays visible and attachments: multipart parts, uuencode blocks and BinHex
 * blocks. Decode must run first; it fixes the lines and parts, and SavePart then decodes one part
 * from the same file into a target path. The fixture's Decode, Visible, Names and Save wrap these
 * steps. Doubtful content reaches the user through a ScriptedPrompt, whose history shows what was
 * said. The last test runs several decoders over one file, to check that their texts stay
 * independent.
 */
#include "migrate/COldMailTextDecoder.h"

#include <gtest/gtest.h>

#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CXXMemFile.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Holds hello.txt with the content "Hello, BinHex!" and a line feed. HostileTexts cuts out its
// first 47 bytes, which are the marker line with its CR LF, so that line must keep its length.
constexpr std::string_view kHelloBinHex =
    "(This file must be converted with BinHex 4.0)\r\n"
    "\r\n"
    ":#@KPE'a[,R4iG!\"849K8G(4iG!#3\"3m!N!6QY%KPE'a[,#\"#D@j)CAJK#Y$&!!!:\r\n";

// "hello\n" and "abc" uuencoded.
constexpr std::string_view kUuHello = "begin 644 hello.txt\r\n&:&5L;&\\*\r\n`\r\nend\r\n";
// The first character of a data line gives its byte count as its code minus 32: # is 35, so 3
// bytes, and the & of kUuHello is 38, so 6. The ` line counts 0 and ends the data.
constexpr std::string_view kUuAbc = "begin 600 abc.bin\r\n#86)C\r\n`\r\nend\r\n";

class OldMailTextDecoderTest : public ::testing::Test {
 protected:
  // The bytes move into a member because the file is opened over them and SavePart reads that file
  // after this call. Each call makes a new decoder, so parts and failures start empty, but the
  // prompt is shared and its history keeps growing. A failed ASSERT leaves only this helper, not
  // the test that called it.
  void Decode(std::string text) {
    m_bytes = std::move(text);
    m_file.OpenView(m_bytes, "log");
    m_decoder = std::make_unique<COldMailTextDecoder>(&m_prompt);
    ASSERT_TRUE(m_decoder->Decode(DecodeRequest(m_file, 0, 0, m_bytes.size())));
  }
  std::string Visible() const { return std::string(m_decoder->VisibleText()); }
  std::vector<std::u16string> Names() const {
    std::vector<std::u16string> names;
    for (uint32_t i = 0; i < m_decoder->GetAttachmentCount(); ++i) names.push_back(m_decoder->GetAttachmentName(i));
    return names;
  }
  // Saves part index and returns the file's bytes (nullopt when not written).
  std::optional<std::string> Save(uint32_t index, bool expected = true) {
    // The counter gives each save its own name, such as part0-1 and then part0-2. A file found
    // afterwards must therefore come from this save and not from an earlier one of the same part.
    const std::filesystem::path target = m_dir / ("part" + std::to_string(index) + "-" + std::to_string(++m_saves));
    // An EXPECT, since an ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(m_decoder->SavePart(m_file, 0, index, target), expected);
    if (!std::filesystem::exists(target)) return std::nullopt;
    return test::ReadFileBytes(target);
  }

  std::string m_bytes;
  CXXMemFile m_file;
  test::ScriptedPrompt m_prompt;
  std::unique_ptr<COldMailTextDecoder> m_decoder;
  test::TempDir m_dir;
  int m_saves = 0;
};

TEST_F(OldMailTextDecoderTest, HeadLines) {
  struct Case {
    const char* name;
    std::string text;
    std::string visible;
  };
  const std::string forwarded = "\x89\xF1\x91\x97 from someone\r\n";
  // Folded lines follow the field above them only for some fields: they vanish after Received: but
  // stay after MIME-Version: and X-. A lone LF does not end the head, so the Subject: line behind
  // it is still hidden. The NUL case gives its length explicitly so that the bytes after the NUL
  // are part of the text.
  const Case kCases[] = {
      {"Internet head lines are hidden with their folds",
       "opening\r\nReceived: from a\r\n  by b\r\n\tfor c\r\nMessage-ID: <x@y>\r\nkept\r\n",
       "opening\r\nkept\r\n"},
      {"a Subject: as the last line is hidden", "opening\r\nkept\r\nsubject: last", "opening\r\nkept\r\n"},
      {"folds after MIME-Version: and X- fields stay", "opening\r\nMIME-Version: 1.0\r\n folded\r\nX-Mailer: m\r\n more\r\n",
       "opening\r\n folded\r\n more\r\n"},
      {"X- without a colon stays", "opening\r\nX-files\r\n", "opening\r\nX-files\r\n"},
      {"line 0 is never classified", "Subject: opening\r\nbody\r\n", "Subject: opening\r\nbody\r\n"},
      {"a forwarded article is classified from line 2",
       forwarded + "Subject: forwarded line\r\nSubject: hidden\r\nbody\r\n",
       forwarded + "Subject: forwarded line\r\nbody\r\n"},
      {"a stray ----Next_Part( line stays", "opening\r\nsome text\r\n----Next_Part(1)\r\n", "opening\r\nsome text\r\n----Next_Part(1)\r\n"},
      {"the text ends at its first NUL", std::string("opening\r\nbo\0dy\r\nmore\r\n", 23), "opening\r\nbo"},
      {"a lone LF is an ordinary line", "opening\r\n\nSubject: hidden\r\n", "opening\r\n\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Decode(c.text);
    EXPECT_EQ(Visible(), c.visible);
    // None of these texts has a part to split off, so hiding lines alone must not create an
    // attachment.
    EXPECT_EQ(m_decoder->GetAttachmentCount(), 0u);
  }
}

TEST_F(OldMailTextDecoderTest, NextPartAfterTitleSplits) {
  // The title line is what makes the ----Next_Part( line below it count as a delimiter. In
  // HeadLines the same kind of line after ordinary text stays visible.
  const std::string title = "    \x91\xE8\x96\xBC\x81\x46 greetings\r\n";
  Decode("opening\r\n" + title + "\r\n----Next_Part(abc)\r\nContent-Type: text/plain\r\n\r\nshown text\r\n"
         "----Next_Part(abc)\r\nContent-Type: application/octet-stream; name=\"data.bin\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nYWJj\r\n----Next_Part(abc)--\r\nafter\r\n");
  // A part shown in place keeps the blank line after its header.
  EXPECT_EQ(Visible(), "opening\r\n" + title + "\r\n\r\nshown text\r\n");
  ASSERT_EQ(Names(), (std::vector<std::u16string>{u"data.bin"}));
  // The body YWJj is Base64 for abc. The line after the closing delimiter is neither shown nor
  // saved.
  EXPECT_EQ(Save(0), "abc");
}

TEST_F(OldMailTextDecoderTest, BodyAfterTheHead) {
  struct Case {
    const char* name;
    std::string text;
    std::string visible;
    std::vector<std::u16string> names;
  };
  // The text has no multipart header; its delimiter b can only be learnt from the --b lines and
  // confirmed by the closing --b--.
  const std::string mixed = "opening\r\n\r\nPreamble\r\n--b\r\nContent-Type: text/plain\r\n\r\nshown\r\n--b\r\n"
                            "Content-Type: text/plain; name=notes.txt\r\nContent-Transfer-Encoding: quoted-printable\r\n"
                            "\r\nq=3Dp\r\n--b--\r\n";
  // An expected name of u"" is an attachment without a name, while an empty list means no
  // attachment at all. Multipart parts are listed before blocks found in shown text, so c.bin
  // precedes a.bin and b.bin although it stands last. A body with no declared boundary needs its
  // closing line to be split; a declared one is split without it, but the last part then stays in
  // the text with its header. Folder parts are cut from names, so ../x.bin becomes x.bin.
  const Case kCases[] = {
      {"a blank line without titles starts a multipart body", mixed, "opening\r\n\r\n\r\nshown\r\n", {u"notes.txt"}},
      {"a delimiter inside a line or at the start of a longer one does not split",
       "opening\r\n\r\nPreamble --b\r\n--b\r\nContent-Type: text/plain\r\n\r\nshown x--b\r\n--bx\r\n--b\r\n"
       "Content-Type: text/plain; name=notes.txt\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\nq=3Dp\r\n--b--\r\n",
       "opening\r\n\r\n\r\nshown x--b\r\n--bx\r\n", {u"notes.txt"}},
      {"uuencode blocks inside a part shown in place, the second just before the next delimiter",
       "opening\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nshown\r\nbegin 644 a.bin\r\n#86)C\r\n`\r\nend\r\n"
       "middle\r\nbegin 644 b.bin\r\n#86)C\r\n`\r\nend\r\n--b\r\nContent-Type: application/octet-stream; name=c.bin\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nYWJj\r\n--b--\r\nafter\r\n",
       "opening\r\n\r\n\r\nshown\r\nmiddle\r\n", {u"c.bin", u"a.bin", u"b.bin"}},
      {"a body without a closing line is not split", "opening\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nx\r\n",
       "opening\r\n\r\n--b\r\nContent-Type: text/plain\r\n\r\nx\r\n", {}},
      {"a multipart without its closing line keeps the last part",
       "opening\r\nContent-Type: multipart/mixed; boundary=\"q\"\r\n\r\n--q\r\nContent-Type: text/plain\r\n\r\none\r\n"
       "--q\r\nContent-Type: application/zip\r\n\r\nUEsD\r\n",
       "opening\r\n\r\none\r\nContent-Type: application/zip\r\n\r\nUEsD\r\n", {}},
      {"text/plain in Base64 is an attachment",
       "opening\r\nContent-Type: text/plain; charset=ISO-2022-JP\r\nContent-Transfer-Encoding: base64\r\n\r\nYWJj\r\n",
       "opening\r\n", {u""}},
      {"text/plain in 7bit without a name is shown",
       "opening\r\nContent-Type: text/plain\r\nContent-Transfer-Encoding: 7bit\r\n\r\nhello\r\n", "opening\r\n\r\nhello\r\n",
       {}},
      {"a file name before a Content-Type without one is dropped",
       "opening\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Disposition: attachment; "
       "filename=x.bin\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\n"
       "YWJj\r\n--b--\r\n",
       "opening\r\n", {u""}},
      {"a name after the Content-Type is kept",
       "opening\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"../x.bin\"\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nYWJj\r\n",
       "opening\r\n", {u"x.bin"}},
      {"a folded Content-Type", "opening\r\nContent-Type: application/octet-stream;\r\n\tname=\"folded.bin\"\r\n\r\nxx\r\n",
       "opening\r\n", {u"folded.bin"}},
      {"a part header without a blank line adds nothing",
       "opening\r\nContent-Type: application/octet-stream\r\nno blank line", "opening\r\nContent-Type: application/octet-stream\r\nno blank line", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Decode(c.text);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(Names(), c.names);
  }
}

TEST_F(OldMailTextDecoderTest, PartInfo) {
  // The first part is text/plain but has a name, the second is a whole mail, and the third writes
  // its type and encoding in capitals and has no name. All three become attachments.
  Decode("opening\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; "
         "charset=\"Shift_JIS\"; name=a.txt\r\nContent-Transfer-Encoding: 8bit\r\n\r\ntext\r\n--b\r\n"
         "Content-Type: message/rfc822\r\n\r\nSubject: inner\r\n\r\nbody\r\n--b\r\nContent-Type: IMAGE/PNG\r\n"
         "Content-Transfer-Encoding: BASE64\r\n\r\niVBO\r\n--b--\r\n");
  ASSERT_EQ(m_decoder->GetAttachmentCount(), 3u);
  AFI text;
  m_decoder->GetAttachmentInfo(0, text);
  // The extension comes from the name here; for the two unnamed parts below it comes from the
  // type. The charset is put into lower case.
  EXPECT_EQ(text.name, u"a.txt");
  EXPECT_EQ(text.extension, u".txt");
  EXPECT_EQ(text.textCharset, "shift_jis");
  EXPECT_EQ(text.mailFlag, 0);
  AFI mail;
  m_decoder->GetAttachmentInfo(1, mail);
  EXPECT_EQ(mail.extension, u".eml");
  EXPECT_EQ(mail.mailFlag, 1);
  EXPECT_TRUE(mail.textCharset.empty());
  AFI image;
  // Filled beforehand to show that the call leaves these fields as it found them.
  image.type = "kept";
  image.subtype = "as set";
  image.charset = "by the caller";
  m_decoder->GetAttachmentInfo(2, image);
  EXPECT_EQ(image.extension, u".png");
  // Only the name, the extension, the text charset and the mail flag are filled.
  EXPECT_EQ(image.type, "kept");
  EXPECT_EQ(image.subtype, "as set");
  EXPECT_EQ(image.charset, "by the caller");
  EXPECT_TRUE(text.type.empty());
  EXPECT_TRUE(text.charset.empty());
  EXPECT_EQ(m_decoder->Parts()[2].encoding, "base64");
  // The part before a delimiter keeps its own last line whole (its CR LF
  // belongs to the delimiter), unless a blank line ends it.
  EXPECT_EQ(Save(0), "text");
  // An attached mail is saved whole, with its own Subject: line and blank line; the hiding of head
  // lines does not reach into it.
  EXPECT_EQ(Save(1), "Subject: inner\r\n\r\nbody");
  EXPECT_EQ(Visible(), "opening\r\n");
}

TEST_F(OldMailTextDecoderTest, PartEndedByABlankLineKeepsItsLineEnd) {
  Decode("opening\r\nContent-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: application/x-data\r\n\r\n"
         "line one\r\nline two\r\n\r\n--b--\r\n");
  ASSERT_EQ(m_decoder->GetAttachmentCount(), 1u);
  // The blank line before --b-- gives up its CR LF to the delimiter, so the second line keeps its
  // own. Without the blank line the last CR LF would be missing from the saved part.
  EXPECT_EQ(Save(0), "line one\r\nline two\r\n");
}

TEST_F(OldMailTextDecoderTest, UuencodeBlocks) {
  struct Case {
    const char* name;
    std::string text;
    std::string visible;
    std::vector<std::u16string> names;
  };
  // A block needs a begin line with a mode, its data, the ` line and then end. If one of these
  // fails, its lines stay visible and the search goes on behind them, which is how abc.bin is
  // found after two broken candidates. Accepted blocks disappear from the text, and folders in
  // their names are cut off.
  const Case kCases[] = {
      {"a block with ` and end is a part", "opening\r\n\r\nbefore\r\n" + std::string(kUuHello) + "after\r\n",
       "opening\r\n\r\nbefore\r\nafter\r\n", {u"hello.txt"}},
      {"without end it stays visible", "opening\r\n\r\nbegin 644 x.txt\r\n&:&5L;&\\*\r\n`\r\nafter\r\n",
       "opening\r\n\r\nbegin 644 x.txt\r\n&:&5L;&\\*\r\n`\r\nafter\r\n", {}},
      {"two blocks without a line between", "opening\r\n\r\n" + std::string(kUuHello) + std::string(kUuAbc),
       "opening\r\n\r\n", {u"hello.txt", u"abc.bin"}},
      {"a begin line without a mode is no block", "opening\r\n\r\nbegin the story\r\n`\r\nend\r\n",
       "opening\r\n\r\nbegin the story\r\n`\r\nend\r\n", {}},
      {"inside a text part shown in place",
       "opening\r\nContent-Type: text/plain\r\n\r\nsee\r\n" + std::string(kUuAbc), "opening\r\n\r\nsee\r\n", {u"abc.bin"}},
      {"a failed candidate does not hide a later block",
       "opening\r\n\r\nbegin 644 a\r\nM\r\nbegin 644 b\r\n`\r\nnot end\r\n" + std::string(kUuAbc),
       "opening\r\n\r\nbegin 644 a\r\nM\r\nbegin 644 b\r\n`\r\nnot end\r\n", {u"abc.bin"}},
      {"a name that leaves the folder", "opening\r\n\r\nbegin 644 ../../x.sh\r\n#86)C\r\n`\r\nend\r\n", "opening\r\n\r\n",
       {u"x.sh"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Decode(c.text);
    EXPECT_EQ(Visible(), c.visible);
    EXPECT_EQ(Names(), c.names);
  }
  // The loop left the decoder on its last case, so the article with two blocks is decoded again
  // before its parts are saved.
  Decode("opening\r\n\r\n" + std::string(kUuHello) + std::string(kUuAbc));
  EXPECT_EQ(Save(0), "hello\n");
  EXPECT_EQ(Save(1), "abc");
  EXPECT_EQ(m_decoder->Parts()[0].encoding, "uuencode");
}

TEST_F(OldMailTextDecoderTest, BinHexBlock) {
  Decode("opening\r\n\r\nbefore\r\n" + std::string(kHelloBinHex) + "after\r\n");
  EXPECT_EQ(Visible(), "opening\r\n\r\nbefore\r\nafter\r\n");
  ASSERT_EQ(Names(), (std::vector<std::u16string>{u"hello.txt"}));
  EXPECT_EQ(m_decoder->Parts()[0].encoding, "mac-binhex40");
  EXPECT_EQ(Save(0), "Hello, BinHex!\n");

  std::string damaged(kHelloBinHex);
  // Turns the # seven places before the closing colon into a Q. Q is a BinHex character too, so
  // the change cannot be noticed from the alphabet alone.
  damaged[damaged.size() - 10] = 'Q';
  Decode("opening\r\n\r\n" + damaged);
  EXPECT_EQ(m_decoder->GetAttachmentCount(), 0u);
  // A block that does not decode is no attachment, and its lines all stay visible so that nothing
  // of the article is lost.
  EXPECT_EQ(Visible(), "opening\r\n\r\n" + damaged);
}

// Each block of an article of many is saved from its own lines: the first,
// middle and last come out whole, and no block reads into the next.
TEST_F(OldMailTextDecoderTest, EveryBlockOfManyBinHexBlocksSavesFromItsOwnLines) {
  std::string text = "opening\r\n\r\n";
  // All blocks have the same content, so each index must give the same bytes. A plain line stands
  // before each block.
  for (int i = 0; i < 200; ++i) text += "block " + std::to_string(i) + "\r\n" + std::string(kHelloBinHex);
  Decode(text);
  ASSERT_EQ(m_decoder->GetAttachmentCount(), 200u);
  for (const uint32_t index : {0u, 1u, 100u, 199u}) {
    SCOPED_TRACE(index);
    EXPECT_EQ(Save(index), "Hello, BinHex!\n");
  }
}

TEST_F(OldMailTextDecoderTest, SavingDecodes) {
  struct Case {
    const char* name;
    std::string encoding;
    std::string body;
    std::string saved;
    bool warned;
  };
  // Decoding goes on after bad input and keeps what it can. For YW*Jj the asterisk is skipped and
  // abc comes out; for YWJjZ the lone Z is dropped; YQ== followed by YWJj gives a and then abc. In
  // quoted-printable, blanks before a line end are removed, a closing = joins two lines, and =G0
  // is kept as it stands.
  const Case kCases[] = {
      {"Base64 whole groups", "base64", "YWJj\r\nZGVm\r\n", "abcdef", false},
      {"Base64 with one pad", "base64", "YWI=\r\n", "ab", false},
      {"Base64 with two pads", "base64", "YQ==\r\n", "a", false},
      {"Base64 pad in the second position", "base64", "Y===\r\n", "", true},
      {"Base64 pad in the first position", "base64", "YWJj=\r\n", "abc", true},
      {"Base64 values after the pad", "base64", "YQ==YWJj\r\n", "aabc", true},
      {"Base64 foreign byte", "base-64", "YW*Jj\r\n", "abc", true},
      {"Base64 unfinished group", "base64", "YWJjZ\r\n", "abc", true},
      {"quoted-printable", "quoted-printable", "a=3Db \t\r\nsoft=\r\nbreak\r\n", "a=b\r\nsoftbreak\r\n", false},
      {"quoted-printable lower-case hex", "quoted-printable", "=e3=81\r\n", "\xe3\x81\r\n", false},
      {"quoted-printable stray =", "quoted-printable", "1=2 =G0\r\n", "1=2 =G0\r\n", true},
      {"7bit copies", "7bit", "as it is\r\n", "as it is\r\n", false},
      {"binary copies", "binary", "\x01\x02\r\n", "\x01\x02\r\n", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // The prompt is shared by all cases, so only the growth of its history tells whether this one
    // warned.
    const size_t before = m_prompt.History().size();
    // The CR LF added after the body makes a blank line at the end, so the body keeps its own last
    // line end: 7bit saves "as it is" with its CR LF.
    Decode("opening\r\nContent-Type: application/x-any\r\nContent-Transfer-Encoding: " + c.encoding + "\r\n\r\n" +
           c.body + "\r\n");
    ASSERT_EQ(m_decoder->GetAttachmentCount(), 1u);
    // Save expects success here, so a warning tells the user about damage but does not stop the
    // file from being written.
    EXPECT_EQ(Save(0), c.saved);
    EXPECT_EQ(m_prompt.History().size(), before + (c.warned ? 1 : 0));
    if (c.warned) EXPECT_EQ(m_prompt.History().back().kind, "message");
  }
}

TEST_F(OldMailTextDecoderTest, AnUnknownEncodingIsAsked) {
  // The encoding name is not one the decoder knows, so the part is listed as usual and the
  // question comes only on saving.
  Decode("opening\r\nContent-Type: application/x-any\r\nContent-Transfer-Encoding: x-gzip64\r\n\r\nH4sI\r\n\r\n");
  ASSERT_EQ(m_decoder->GetAttachmentCount(), 1u);
  // No: nothing is written.
  EXPECT_EQ(Save(0, false), std::nullopt);
  ASSERT_EQ(m_prompt.History().size(), 1u);
  EXPECT_EQ(m_prompt.History()[0].kind, "yesno");
  EXPECT_EQ(m_prompt.History()[0].text,
            u"x-gzip64 - 対応していないエンコード方法です。\r\nデコードをスキップして処理を進めますか？");
  // Yes: the lines as they stand.
  m_prompt.Answer(true);
  // The queued answer is used by this second save. The part can be saved again after a refusal,
  // and its bytes are not decoded.
  EXPECT_EQ(Save(0), "H4sI\r\n");
}

TEST_F(OldMailTextDecoderTest, SavingNeverWritesThroughALink) {
  Decode("opening\r\n\r\n" + std::string(kUuAbc));
  const std::filesystem::path victim = m_dir / "victim";
  test::WriteFileBytes(victim, "keep");
  std::filesystem::create_symlink(victim, m_dir / "link");
  // The link itself is replaced by a new file holding abc; the file it pointed to keeps its
  // content.
  EXPECT_TRUE(m_decoder->SavePart(m_file, 0, 0, m_dir / "link"));
  EXPECT_EQ(test::ReadFileBytes(victim), "keep");
  EXPECT_EQ(test::ReadFileBytes(m_dir / "link"), "abc");
  // A target whose folder does not exist makes the save return false and leaves one entry in
  // Failures().
  EXPECT_FALSE(m_decoder->SavePart(m_file, 0, 0, m_dir / "no-such-folder" / "x"));
  ASSERT_EQ(m_decoder->Failures().size(), 1u);
  EXPECT_EQ(m_decoder->Failures()[0].text, u" ファイルが作れません。");
  // The article has one part, so index 1 is out of range and the save returns false.
  EXPECT_FALSE(m_decoder->SavePart(m_file, 0, 1, m_dir / "x"));
}

TEST_F(OldMailTextDecoderTest, DisplayAndSourceText) {
  Decode("opening \x82\xa0\r\nX-Mailer: m\r\n\r\n" + std::string(kUuAbc));
  m_decoder->WriteDisplayText(m_file, 0, 0, kHeaderNone, {}, nullptr, 0);
  // The display text is converted to UTF-16 and leaves out both the X-Mailer: line and the
  // uuencode block. The blank line between them stays.
  EXPECT_EQ(m_decoder->DisplayBlock().ShownText(), u"opening あ\r\n\r\n");
  m_decoder->WriteFullText(m_file, 0, 0, nullptr, 0);
  // The full text keeps the hidden lines and the block. It is one unit shorter than the bytes
  // because the two bytes 82 A0 become a single character.
  EXPECT_EQ(m_decoder->DisplayBlock().ShownText().size(), m_bytes.size() - 1);
  CAMBForSearch search(false);
  m_decoder->AppendTextTo(search);
  // The search gets the visible text only, in its original bytes and not in UTF-16.
  EXPECT_EQ(search.GetTextA(), "opening \x82\xa0\r\n\r\n");
}

TEST_F(OldMailTextDecoderTest, HostileTexts) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Each of these texts repeats a construct that starts something and rarely or never completes
  // it, so the decoder has to give up on many candidates and still finish.
  std::string nested = "opening\r\n";
  for (int i = 0; i < 5000; ++i) nested += "Content-Type: multipart/mixed; boundary=b" + std::to_string(i) + "\r\n\r\n--b" + std::to_string(i) + "\r\n";
  std::string begins = "opening\r\n\r\n";
  for (int i = 0; i < 50000; ++i) begins += "begin 644 x\r\nM\r\n";
  std::string markers = "opening\r\n\r\n";
  for (int i = 0; i < 20000; ++i) markers += std::string(kHelloBinHex.substr(0, 47)) + ":!!!\r\n";
  std::string delimiters = "opening\r\n\r\n";
  for (int i = 0; i < 50000; ++i) delimiters += "--d\r\nContent-Type: a/b\r\n";
  delimiters += "\r\n--d--\r\n";
  const Case kCases[] = {
      {"a line of 10 MB", "opening\r\n\r\n" + std::string(10 * 1024 * 1024, 'x')},
      {"deep multipart nesting", nested},
      {"many begin lines without an end", begins},
      {"many BinHex markers", markers},
      {"many delimiter candidates", delimiters},
      {"NUL bytes only", std::string(1000, '\0')},
      {"nothing", ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Decode(c.text);
    // Decoding only takes text away, so the visible part can never be longer than the article. For
    // the empty text it has to be empty.
    EXPECT_LE(Visible().size(), c.text.size());
  }
}

TEST_F(OldMailTextDecoderTest, ReadsNoMoreThanTheFileHolds) {
  m_bytes = "opening\r\nbody\r\n";
  m_file.OpenView(m_bytes, "log");
  COldMailTextDecoder decoder(&m_prompt);
  // Offset 9 skips the first line, and the length of 0xFFFFFFFF is cut to the 6 bytes left in the
  // file.
  ASSERT_TRUE(decoder.Decode(DecodeRequest(m_file, 9, 0, 0xFFFFFFFF)));
  EXPECT_EQ(decoder.Text(), "body\r\n");
  // An offset beyond the 15 bytes of the file is not an error; it gives an empty text.
  ASSERT_TRUE(decoder.Decode(DecodeRequest(m_file, 1000, 0, 10)));
  EXPECT_EQ(decoder.Text(), "");
}

// Decoders of one log on one thread, as the sorter and the cache make them:
// each shows its own article while the file reads, and writes, on (an
// article in one block is held as a view of it), and a decoder made after
// another ended starts from the room that one left, with nothing of its mail.
TEST(OldMailTextDecoderRoomTest, ArticlesStayWhileTheFileMovesOn) {
  // This article has 53 bytes and fits in one block of 64. It has a hidden line, Received:, and an
  // attachment, so its decoder holds both kinds of state.
  const std::string hiding = "op\r\nReceived: a\r\n\r\n" + std::string(kUuAbc);
  const std::string plain = "second\r\nline\r\n";
  const std::string across = "third article, read across two blocks\r\n";
  // Fills the first block with 11 bytes, so the second article starts at 64, exactly on a block
  // boundary, and ends at 78.
  std::string log = hiding + std::string(64 - hiding.size() % 64, 'x') + plain;
  const size_t plainAt = log.size() - plain.size();
  // The third begins 40 bytes into a block and runs into the next.
  log += std::string((64 + 40 - log.size() % 64) % 64, 'y') + across;
  // 26 bytes of filler bring the start to 104, which is 40 bytes into the second block. With its
  // 39 bytes the article ends at 143, in the third.
  const size_t acrossAt = log.size() - across.size();
  test::TempDir dir;
  test::WriteFileBytes(dir / "log", log);
  // The block size must match the 64 used in the positions above, or the articles would no longer
  // lie within and across blocks as intended.
  CXXFile file(64);
  ASSERT_TRUE(file.Open(dir / "log", CFileMode::modeReadWrite));
  {
    COldMailTextDecoder first;
    ASSERT_LE(hiding.size(), 64u);
    ASSERT_TRUE(first.Decode(DecodeRequest(file, 0, 0, static_cast<uint32_t>(hiding.size()))));
    COldMailTextDecoder second;
    ASSERT_TRUE(second.Decode(DecodeRequest(file, plainAt, 0, static_cast<uint32_t>(plain.size()))));
    COldMailTextDecoder third;
    ASSERT_GT(acrossAt % 64 + across.size(), 64u);
    ASSERT_TRUE(third.Decode(DecodeRequest(file, acrossAt, 0, static_cast<uint32_t>(across.size()))));
    // The file overwrites the second article's block while it is shown.
    file.Seek(static_cast<int64_t>(plainAt), SeekOrigin::Begin);
    // The new bytes have the same length as the old ones, so no position in the log moves.
    file.Write("SECOND", 6);
    EXPECT_EQ(first.VisibleText(), "op\r\n\r\n");
    EXPECT_EQ(first.GetAttachmentCount(), 1u);
    // Still in lower case: the decoder shows the article as it was when decoded, not as the file
    // holds it now.
    EXPECT_EQ(second.VisibleText(), plain);
    EXPECT_EQ(third.VisibleText(), across);
  }
  {
    // Alone, so that its room (its flags, its part) is the one left.
    COldMailTextDecoder withPart;
    ASSERT_TRUE(withPart.Decode(DecodeRequest(file, 0, 0, static_cast<uint32_t>(hiding.size()))));
    ASSERT_EQ(withPart.GetAttachmentCount(), 1u);
    ASSERT_EQ(withPart.GetAttachmentName(0), u"abc.bin");
  }
  // The next decoder takes that room and shows nothing of that mail.
  COldMailTextDecoder next;
  ASSERT_TRUE(next.Decode(DecodeRequest(file, plainAt, 0, static_cast<uint32_t>(plain.size()))));
  // The capitals prove that the write reached the file, so the unchanged text of the earlier
  // decoder was its own.
  EXPECT_EQ(next.VisibleText(), "SECOND\r\nline\r\n");
  EXPECT_EQ(next.GetAttachmentCount(), 0u);
  ASSERT_EQ(next.LineCount(), 2u);
  EXPECT_FALSE(next.IsHidden(0));
  EXPECT_FALSE(next.IsHidden(1));
}

}  // namespace
}  // namespace taruvo

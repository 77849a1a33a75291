// Forwarding a stored multipart mail (a named PDF, two unnamed parts, an
// enclosed mail, an HTML alternative) in both modes: the exact stored files
// and records, from a plain or a scrambled log; the forwarded text with the
// chosen header lines; hostile part names stay inside the folder and forge
// no record line; a damaged index length is refused; the real builder embeds
// the whole forwarded mail and an enclosed one as message/rfc822, unencoded.
#include "compose/forward/ForwardAttachments.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/outgoing/CMailBuilder.h"
#include "compose/forward/CFwdAttachedFileData.h"
#include "compose/forward/ForwardText.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "platform/text/WideText.h"
#include "tests/support/PipeInPlace.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

const std::string kForwardInternal = "My-Account: me@example.jp\r\n";

std::string ForwardFixtureMail(const std::string& pdfName) {
  return "From: Hanako <hanako@example.jp>\r\nTo: me@example.jp\r\nSubject: report\r\nMIME-Version: 1.0\r\n"
         "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
         "--outer\r\nContent-Type: multipart/alternative; boundary=\"alt\"\r\n\r\n"
         "--alt\r\nContent-Type: text/plain; charset=us-ascii\r\n\r\nplain body\r\n"
         "--alt\r\nContent-Type: text/html; charset=us-ascii\r\n\r\n<p>html body</p>\r\n--alt--\r\n"
         "--outer\r\nContent-Type: application/pdf; name=\"" + pdfName + "\"\r\n"
         "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0xLjQK\r\n"
         "--outer\r\nContent-Type: application/octet-stream\r\nContent-Transfer-Encoding: base64\r\n\r\nAAECAw==\r\n"
         "--outer\r\nContent-Type: image/png\r\nContent-Transfer-Encoding: base64\r\n\r\niVBORw==\r\n"
         "--outer\r\nContent-Type: message/rfc822\r\n\r\nFrom: x@example.jp\r\nSubject: inner\r\n\r\ninner body\r\n"
         "--outer--\r\n";
}

struct ForwardFixture {
  test::TempDir data;
  std::filesystem::path upload = data / "UPLOAD";
  std::filesystem::path folder = upload / "26010109000000";
  ForwardSource source;
  std::string mail;

  explicit ForwardFixture(const std::string& pdfName = "report.pdf") : mail(ForwardFixtureMail(pdfName)) {
    std::filesystem::create_directory(upload);
    const std::string before = "earlier article\r\n";
    test::WriteFileBytes(data / "room.txt", before + kForwardInternal + mail + "next article\r\n");
    source.logPath = data / "room.txt";
    source.offset = before.size();
    source.internalHeaderLength = static_cast<uint16_t>(kForwardInternal.size());
    source.length = static_cast<uint32_t>(kForwardInternal.size() + mail.size());
    source.valid = true;
  }
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Record(const std::string& name) const { return test::ReadFileBytes(folder / name); }
  // The log stored scrambled, as a room keeps it.
  void Scramble() {
    const std::string plain = test::ReadFileBytes(source.logPath);
    CXXFile log(4096);
    ASSERT_TRUE(log.Open(source.logPath, CFileMode::modeCreate | CFileMode::modeWrite, true));
    log.Write(plain.data(), static_cast<uint32_t>(plain.size()));
    log.Close();
    ASSERT_NE(test::ReadFileBytes(source.logPath), plain);
    source.scrambled = true;
  }
};

std::string ForwardRecordText(const std::string& ty, const std::string& st, const std::string& cs,
                              const std::string& dn, const std::string& sn) {
  return "\xEF\xBB\xBFTY=" + ty + "\r\nST=" + st + "\r\nCS=" + cs + "\r\nDN=" + dn + "\r\nSN=" + sn + "\r\n";
}

TEST(ForwardAttachmentsTest, PartsModeWritesEachPartAndItsRecord) {
  ForwardFixture f;
  CSuperMailDecoder decoder;
  std::vector<std::u16string> out;
  ASSERT_TRUE(BuildForwardAttachments(f.folder, f.source, &decoder, ForwardMode::parts, f.upload, out));
  EXPECT_EQ(f.FolderFiles(), (std::vector<std::string>{"1$.html", "1_.dat", "2$.pdf", "2_.dat", "3$.bin", "3_.dat",
                                                         "4$.png", "4_.dat", "5$.eml", "5_.dat"}));
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(std::filesystem::path(out[1]), f.folder / "2$.pdf");
  EXPECT_EQ(test::ReadFileBytes(f.folder / "2$.pdf"), "%PDF-1.4\n");
  EXPECT_EQ(f.Record("2_.dat"), ForwardRecordText("application", "pdf", "", "元メール:report.pdf", "report.pdf"));
  EXPECT_EQ(f.Record("3_.dat"), ForwardRecordText("application", "octet-stream", "", "元メール:添付2", "添付2"));
  EXPECT_EQ(f.Record("4_.dat"), ForwardRecordText("image", "png", "", "元メール:添付3.png", "添付3.png"));
  EXPECT_EQ(f.Record("5_.dat"), ForwardRecordText("message", "rfc822", "", "元メール:メール1", ""));
}

TEST(ForwardAttachmentsTest, WholeMailModeCopiesTheMailWithoutInternalLines) {
  ForwardFixture f;
  std::vector<std::u16string> out;
  ASSERT_TRUE(BuildForwardAttachments(f.folder, f.source, nullptr, ForwardMode::wholeMail, f.upload, out));
  EXPECT_EQ(f.FolderFiles(), (std::vector<std::string>{"1$.eml", "1_.dat"}));
  EXPECT_EQ(test::ReadFileBytes(f.folder / "1$.eml"), f.mail);
  EXPECT_EQ(f.Record("1_.dat"), ForwardRecordText("message", "rfc822", "", "元のメール(全体)", ""));
  // Building again first clears the folder of the earlier parts.
  CSuperMailDecoder decoder;
  ASSERT_TRUE(BuildForwardAttachments(f.folder, f.source, &decoder, ForwardMode::parts, f.upload, out));
  const std::vector<std::string> files = f.FolderFiles();
  EXPECT_EQ(files.size(), 10u);
  EXPECT_EQ(std::count(files.begin(), files.end(), "1$.eml"), 0);
}

TEST(ForwardAttachmentsTest, HostileNamesStayInsideAndForgeNoRecordLine) {
  struct Case {
    const char* name;
    std::string pdfName;
    std::string file;
  };
  const Case cases[] = {
      {"parent folder", "../../x", "2$.bin"},
      {"slash in the extension", "a./etc/passwd", "2$.bin"},
      {"CR LF", "a.pdf\r\nTY=text", "2$.pdf"},
      {"300 bytes", std::string(296, 'n') + ".pdf", "2$.pdf"},
      {"long extension", "a." + std::string(40, 'x'), "2$.bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForwardFixture f(c.pdfName);
    CSuperMailDecoder decoder;
    std::vector<std::u16string> out;
    ASSERT_TRUE(BuildForwardAttachments(f.folder, f.source, &decoder, ForwardMode::parts, f.upload, out));
    for (const std::u16string& path : out) EXPECT_EQ(std::filesystem::path(path).parent_path(), f.folder);
    EXPECT_TRUE(std::filesystem::exists(f.folder / c.file)) << ::testing::PrintToString(f.FolderFiles());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.data.Path()), std::filesystem::directory_iterator()),
              2);
    const std::string record = f.Record("2_.dat");
    EXPECT_EQ(std::count(record.begin(), record.end(), '\n'), 5) << record;
    CFwdAttachedFileData read;
    ASSERT_TRUE(read.Load(f.folder / c.file, f.upload));
    EXPECT_EQ(read.type, "application");
    EXPECT_EQ(read.storedName.find_first_of(u"\r\n"), std::u16string::npos);
  }
}

// A room's log is stored scrambled: its parts, the whole mail and its text
// are forwarded as the mail holds them.
TEST(ForwardAttachmentsTest, AScrambledLogForwardsAsTheMailHoldsIt) {
  ForwardFixture f;
  f.Scramble();
  CSuperMailDecoder decoder;
  std::vector<std::u16string> out;
  ASSERT_TRUE(BuildForwardAttachments(f.folder, f.source, &decoder, ForwardMode::parts, f.upload, out));
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(test::ReadFileBytes(f.folder / "2$.pdf"), "%PDF-1.4\n");
  EXPECT_EQ(ForwardedMailText(f.source, &decoder, ForwardHeaderChoice{}), u"plain body");
  ASSERT_TRUE(BuildForwardAttachments(f.folder, f.source, nullptr, ForwardMode::wholeMail, f.upload, out));
  EXPECT_EQ(test::ReadFileBytes(f.folder / "1$.eml"), f.mail);
}

// The forward's body quotes the mail with the header lines chosen for
// forwards; a source that cannot be read quotes nothing.
TEST(ForwardAttachmentsTest, TheForwardedTextTakesTheChosenHeaderLines) {
  struct Case {
    const char* name;
    int32_t mode;
    std::vector<std::u16string> fields;
    std::function<void(ForwardFixture&)> spoil;
    std::u16string text;
  };
  const auto none = [](ForwardFixture&) {};
  const Case cases[] = {
      {"no header", 0, {u"From"}, none, u"plain body"},
      // In the mail's order; a field the mail lacks is left out.
      {"listed fields", 2, {u"Subject", u"From", u"Date"}, none,
       u"From: Hanako <hanako@example.jp>\r\nSubject: report\r\n\r\nplain body"},
      {"every field", 1, {}, none,
       u"From: Hanako <hanako@example.jp>\r\nTo: me@example.jp\r\nSubject: report\r\nMIME-Version: 1.0\r\n"
       u"Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\nplain body"},
      {"a mode no list offers", 7, {u"From"}, none, u"plain body"},
      {"the log gone", 2, {u"From"}, [](ForwardFixture& f) { std::filesystem::remove(f.source.logPath); }, u""},
      {"the mail past the log's end", 2, {u"From"}, [](ForwardFixture& f) { f.source.length += 1000; }, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForwardFixture f;
    c.spoil(f);
    CSuperMailDecoder decoder;
    EXPECT_EQ(ForwardedMailText(f.source, &decoder, ForwardHeaderChoiceOf(c.mode, c.fields)), c.text);
  }
  ForwardFixture f;
  EXPECT_EQ(ForwardedMailText(f.source, nullptr, ForwardHeaderChoice{}), u"") << "no decoder";
}

TEST(ForwardAttachmentsTest, ADamagedIndexLengthIsRefused) {
  struct Case {
    const char* name;
    uint16_t internal;
    uint32_t length;
  };
  const Case cases[] = {{"header longer than the mail", 500, 100}, {"mail past the log's end", 27, 10u << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForwardFixture f;
    f.source.internalHeaderLength = c.internal;
    f.source.length = c.length;
    std::vector<std::u16string> out;
    for (ForwardMode mode : {ForwardMode::parts, ForwardMode::wholeMail}) {
      CSuperMailDecoder decoder;
      const Outcome built = BuildForwardAttachments(f.folder, f.source, &decoder, mode, f.upload, out);
      ASSERT_FALSE(built);
      EXPECT_NE(built.Error().text.find(u"インデックスが壊れている"), std::u16string::npos);
      EXPECT_TRUE(out.empty());
    }
  }
}

TEST(ForwardAttachmentsTest, AFolderThatCannotBeMadeFailsWhereAFileIsWritten) {
  struct Case {
    const char* name;
    ForwardMode mode;
    bool withParts;
    std::u16string failure;  // empty: the forward goes on
  };
  const Case cases[] = {
      {"whole mail", ForwardMode::wholeMail, true, u" 出力ファイルを開けません。"},
      {"parts", ForwardMode::parts, true, u"添付ファイルを保存できません。"},
      {"no parts", ForwardMode::parts, false, u""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ForwardFixture f;
    if (!c.withParts) {
      f.mail = "From: a@example.jp\r\nSubject: plain\r\n\r\nonly text\r\n";
      test::WriteFileBytes(f.source.logPath, kForwardInternal + f.mail);
      f.source.offset = 0;
      f.source.length = static_cast<uint32_t>(kForwardInternal.size() + f.mail.size());
    }
    // A plain file where the folder's parent should be.
    test::WriteFileBytes(f.upload / "blocked", "x");
    const std::filesystem::path folder = f.upload / "blocked" / "26010109000000";
    CSuperMailDecoder decoder;
    std::vector<std::u16string> out{u"stale"};
    const Outcome built = BuildForwardAttachments(folder, f.source, &decoder, c.mode, f.upload, out);
    EXPECT_TRUE(out.empty());
    if (c.failure.empty()) {
      EXPECT_TRUE(built);
      continue;
    }
    ASSERT_FALSE(built);
    const std::u16string expected =
        c.mode == ForwardMode::wholeMail ? WideFromPath(folder / "1$.eml") + c.failure : c.failure;
    EXPECT_EQ(built.Error().Message(), expected);
  }
  // A link at the folder's name is refused before anything is written.
  ForwardFixture f;
  std::filesystem::create_directory(f.data / "elsewhere");
  std::filesystem::create_directory_symlink(f.data / "elsewhere", f.folder);
  std::vector<std::u16string> out;
  const Outcome built = BuildForwardAttachments(f.folder, f.source, nullptr, ForwardMode::wholeMail, f.upload, out);
  ASSERT_FALSE(built);
  EXPECT_EQ(built.Error().Message(), WideFromPath(f.folder) + u" フォルダを作成できません。");
  EXPECT_TRUE(std::filesystem::is_empty(f.data / "elsewhere"));
}

TEST(ForwardAttachmentsTest, RecordPathsAndReadingRecords) {
  const std::filesystem::path upload = "/data/UPLOAD";
  struct Case {
    const char* name;
    std::filesystem::path attachment;
    std::filesystem::path record;
  };
  const Case cases[] = {
      {"two digits", upload / "2601010900" / "12$.txt", upload / "2601010900" / "12_.dat"},
      {"whole mail", upload / "2601010900" / "1$.eml", upload / "2601010900" / "1_.dat"},
      {"no extension", upload / "f" / "3$", upload / "f" / "3_.dat"},
      {"folder case", "/data/upload/f/3$.x", "/data/upload/f/3_.dat"},
      {"outside UPLOAD", "/x/f/1$.eml", ""},
      {"directly in UPLOAD", upload / "1$.eml", ""},
      {"letter before $", upload / "f" / "a$.txt", ""},
      {"text after $", upload / "f" / "1$x.txt", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CFwdAttachedFileData::GetRecordFilePath(c.attachment, upload), c.record);
  }

  test::TempDir data;
  const std::filesystem::path folder = data / "UPLOAD" / "f";
  std::filesystem::create_directories(folder);
  // Shift_JIS without a mark, a key in lower case, a key twice, other lines.
  test::WriteFileBytes(folder / "1_.dat", "ty=text\r\nTY=image\r\nST=png\r\nDN=\x93\xfa\x96\x7b\r\nXX=1\r\nTY=audio\r\n");
  CFwdAttachedFileData record;
  ASSERT_TRUE(record.Load(folder / "1$.png", data / "UPLOAD"));
  EXPECT_EQ(record.type, "audio");
  EXPECT_EQ(record.subtype, "png");
  EXPECT_EQ(record.displayName, u"日本");
  EXPECT_FALSE(record.Load(folder / "2$.png", data / "UPLOAD"));
  // What is no regular file at a record's name is no record (a device read
  // as an empty one before), and a pipe there is refused without waiting.
  for (const test::NoFileKind& c : test::NoRegularFileKinds()) {
    SCOPED_TRACE(c.name);
    bool loaded = true;
    EXPECT_TRUE(test::EndsWithMadeAt(folder / "3_.dat", c.make,
                                     [&] { loaded = record.Load(folder / "3$.png", data / "UPLOAD"); }));
    EXPECT_FALSE(loaded);
    std::filesystem::remove(folder / "3_.dat");
  }
}

// Names lose their control characters, read or written; other characters,
// a line separator among them, stay as they are.
TEST(ForwardAttachmentsTest, RecordNamesLoseOnlyControlCharacters) {
  test::TempDir data;
  const std::filesystem::path folder = data / "UPLOAD" / "f";
  std::filesystem::create_directories(folder);
  test::WriteFileBytes(folder / "1_.dat", ForwardRecordText("text", "plain", "", "a\xE2\x80\xA8" "b", "x\ty.txt"));
  CFwdAttachedFileData record;
  ASSERT_TRUE(record.Load(folder / "1$.txt", data / "UPLOAD"));
  EXPECT_EQ(record.displayName, u"a\u2028b");
  EXPECT_EQ(record.storedName, u"x y.txt");
  record.storedName = u"p\rq\x1Fr.txt";
  ASSERT_TRUE(record.Save(folder / "1$.txt", data / "UPLOAD"));
  EXPECT_EQ(test::ReadFileBytes(folder / "1_.dat"),
            ForwardRecordText("text", "plain", "", "a\xE2\x80\xA8" "b", "p q r.txt"));
}

// Both the whole forwarded mail and a mail enclosed in the source reach the
// recipient as message/rfc822, unencoded; other parts stay Base64.
TEST(ForwardAttachmentsTest, TheBuilderEmbedsForwardedMailsUnchanged) {
  ForwardFixture f;
  std::vector<std::u16string> whole, parts;
  ASSERT_TRUE(BuildForwardAttachments(f.folder, f.source, nullptr, ForwardMode::wholeMail, f.upload, whole));
  const std::filesystem::path partsFolder = f.upload / "26010109000001";
  CSuperMailDecoder decoder;
  ASSERT_TRUE(BuildForwardAttachments(partsFolder, f.source, &decoder, ForwardMode::parts, f.upload, parts));

  const auto record = [&f](const std::filesystem::path& path) { return ForwardAttachmentRecord(path, f.upload); };
  struct Case {
    const char* name;
    std::filesystem::path attachment;
    std::string_view inner;  // a line of the embedded mail
  };
  const Case cases[] = {
      {"the whole mail", std::filesystem::path(whole[0]), "Subject: report\r\n"},
      {"a mail enclosed in the source", partsFolder / "5$.eml", "Subject: inner\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(record(c.attachment).has_value());
    EXPECT_EQ(record(c.attachment)->type, "message");
    EXPECT_EQ(record(c.attachment)->subtype, "rfc822");

    MailBuilderSettings settings;
    settings.attachmentRecord = record;
    CMailBuilder builder(settings);
    MailBuildRequest request;
    request.sendPath = f.data / "send.txt";
    request.logPath = f.data / "log.txt";
    request.header.to = {ADDRESS_NAME{u"", u"a@example.jp", {}}};
    request.header.subject = u"Fw: report";
    request.sender = u"me@example.jp";
    request.body = u"see below\r\n";
    request.messageId = "<fw1@example.jp>";
    request.date = 1767225600;
    request.attachments = {c.attachment, partsFolder / "2$.pdf"};
    const Outcome built = builder.Build(request);
    ASSERT_TRUE(built) << (built ? "" : std::filesystem::path(built.Error().Message()).string());
    const std::string sent = test::ReadFileBytes(request.sendPath);
    const size_t embedded = sent.find("Content-Type: message/rfc822");
    ASSERT_NE(embedded, std::string::npos) << sent;
    // The forwarded mail follows its part header unencoded.
    const size_t inner = sent.find(c.inner, embedded);
    EXPECT_NE(inner, std::string::npos) << sent;
    EXPECT_EQ(sent.rfind("Content-Transfer-Encoding: base64", inner), std::string::npos) << sent;
    EXPECT_NE(sent.find("filename=\"report.pdf\""), std::string::npos) << sent;
    EXPECT_NE(sent.find("JVBERi0xLjQK"), std::string::npos);
  }
}

}  // namespace
}  // namespace taruvo

/*
 * Builds mails with CMailBuilder in temporary folders and checks what it leaves there: a copy to
 * send, which hides Bcc, and a copy for the log, which keeps it. BuildMail turns a Request full of
 * defaults into one call of the builder under a fixed date and time zone, and returns the outcome
 * and both files' bytes as a Built. Layout tests compare those bytes exactly. PythonReader takes
 * mails with their expected contents through Expect and checks them all in one Python run at
 * Verify, so Verify has to come last. The remaining tests cover boundaries, folding, refused input
 * and files that cannot be opened.
 */
#include "codec/outgoing/CMailBuilder.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "codec/encoding/Base64.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/EncodedWord.h"
#include "codec/outgoing/CMailSplitter.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/Sha1Oracle.h"
#include "tests/support/TestPaths.h"
#include "tests/support/TimeZoneScope.h"

namespace taruvo {
namespace {

namespace fs = std::filesystem;

constexpr int64_t kDate = 1000000000;  // Sun, 9 Sep 2001 10:46:40 +0900
// The text of kDate in the zone that BuildMail sets. The two have to change together, or every
// layout comparison fails.
const char kDateLine[] = "Date: Sun, 9 Sep 2001 10:46:40 +0900";

// Takes the address first, although ADDRESS_NAME holds the display name first, so that a bare
// address needs just one argument.
ADDRESS_NAME Address(std::u16string_view address, std::u16string_view name = {}) {
  return ADDRESS_NAME{std::u16string(name), std::u16string(address), {}};
}

constexpr char16_t kSender[] = u"me@example.jp";

// A test sets just the fields it is about. The sender is the account's own address and stands in
// the From line when the header has no From. The options start with all bits set; the long-line
// test narrows them to reach the other transfer encoding.
struct Request {
  CMailHeaderInfo header;
  std::u16string sender = kSender;
  std::u16string body;
  uint32_t options = 0xFFFFFFFF;
  std::vector<fs::path> attachments;
  std::string inReplyTo;
  std::vector<std::string> references;
  std::string messageId = "<id@example.jp>";
};

// What one build left behind. The two texts are empty both for an empty file and for a file that
// was never made, so a test that must tell these apart looks at the paths with fs::exists.
struct Built {
  bool ok = false;
  std::u16string error;
  std::string send, log;
  fs::path sendPath, logPath;
  std::vector<std::string> attachmentDigests;  // what the builder gave for each attachment
};

// The file names are fixed, so a second build in the same folder writes to the same two paths. The
// folder has to outlive the result if its paths are still to be read.
Built BuildMail(const Request& request, const test::TempDir& dir, MailBuilderSettings settings = {},
                std::function<std::string()> boundaries = {}) {
  // Held until the function returns, so the Date line is formed in +0900 whatever zone the machine
  // is set to.
  test::TimeZoneScope zone("Asia/Tokyo");
  CMailBuilder builder(std::move(settings));
  // An empty std::function tests false. In that case the builder keeps its own source of
  // boundaries, which the random-boundary test relies on.
  if (boundaries) builder.SetBoundarySource(std::move(boundaries));
  Built built;
  built.sendPath = dir / "mail.SN$";
  built.logPath = dir / "mail.LG$";
  const Outcome outcome = builder.Build({.sendPath = built.sendPath,
                                         .logPath = built.logPath,
                                         .header = request.header,
                                         .sender = request.sender,
                                         .body = request.body,
                                         .options = request.options,
                                         .attachments = request.attachments,
                                         .inReplyTo = request.inReplyTo,
                                         .references = request.references,
                                         .messageId = request.messageId,
                                         .date = kDate,
                                         .attachmentDigests = &built.attachmentDigests});
  built.ok = outcome.Succeeded();
  if (!outcome) built.error = outcome.Error().Message();
  // The files are read after a failed build too, so that the tests of refused requests can see
  // whether anything was written.
  if (fs::exists(built.sendPath)) built.send = test::ReadFileBytes(built.sendPath);
  if (fs::exists(built.logPath)) built.log = test::ReadFileBytes(built.logPath);
  return built;
}

// The last line gets its CR LF as well, and an empty string stands for a blank line. A list that
// ends in "" therefore describes a mail that stops right after its headers.
std::string CrlfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text += std::string(line) + "\r\n";
  return text;
}

// What Python's email package reads from a built mail, compared with the
// expectations by tests/codec/py/built_mail_check.py.
std::string Json(std::string_view text) {
  std::string out = "\"";
  // The bytes of a UTF-8 sequence, 0x80 and up, pass through unchanged. The cast below is needed
  // for that: where char is signed, 0xE3 is negative, would count as less than 0x20 and would be
  // escaped as a control character.
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xF];
      out += kHex[c & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}
std::string Json(std::u16string_view text) { return Json(Utf16ToUtf8(text)); }

std::string JsonAddresses(const std::vector<ADDRESS_NAME>& list) {
  std::string out = "[";
  for (size_t i = 0; i < list.size(); ++i) {
    out += (i ? ", [" : "[") + Json(list[i].displayName) + ", " + Json(list[i].address) + "]";
  }
  return out + "]";
}

// The type decides which field is compared. For message/rfc822 it is the subject of the forwarded
// mail and the bytes are ignored; for anything else it is the bytes.
struct SeenAttachment {
  std::u16string filename;
  std::string type;
  std::string bytes;       // for ordinary files
  std::u16string subject;  // for a forwarded mail
};

// Attachment bytes may have any value and need not be valid UTF-8, which a JSON string has to be,
// so they travel as hex digits.
std::string Hex(std::string_view bytes) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xF];
    out += kHex[c & 0xF];
  }
  return out;
}

// Collects built mails with what a reader must see in them, and has one
// start of Python check them all.
class PythonReader {
 public:
  // Keeps a reference to the folder, which therefore has to outlive the reader and still exist
  // when Verify runs.
  explicit PythonReader(const test::TempDir& dir) : m_dir(dir) {}

  // Takes its own copy of the mail at once, so the caller may build over the file or drop its
  // folder before Verify. The layout test does so: each of its mails lives in a folder that ends
  // with one turn of the loop.
  void Expect(const fs::path& mail, const CMailHeaderInfo& header, std::u16string_view body,
              const std::vector<ADDRESS_NAME>& to, bool withBcc, const std::vector<SeenAttachment>& attachments = {}) {
    std::string json = "{";
    // A mail without a subject has no Subject line at all, so null is expected here and not an
    // empty string.
    json += "\"subject\": " + (header.subject.empty() ? std::string("null") : Json(header.subject));
    // Only the first From goes out; without one the account's address stands bare.
    const std::vector<ADDRESS_NAME> from = {header.from.empty() ? Address(kSender) : header.from.front()};
    json += ", \"from\": " + JsonAddresses(from);
    json += ", \"to\": " + JsonAddresses(to);
    json += ", \"cc\": " + JsonAddresses(header.cc);
    json += ", \"bcc\": " + JsonAddresses(withBcc ? header.bcc : std::vector<ADDRESS_NAME>{});
    std::u16string text(body);
    // The expectation holds bare line feeds as line ends, so each CR LF of the body becomes one LF
    // before it is written.
    for (size_t at; (at = text.find(u"\r\n")) != std::u16string::npos;) text.replace(at, 2, u"\n");
    json += ", \"body\": " + Json(text);
    json += ", \"attachments\": [";
    for (size_t i = 0; i < attachments.size(); ++i) {
      const SeenAttachment& a = attachments[i];
      json += i ? ", {" : "{";
      json += "\"filename\": " + Json(a.filename) + ", \"type\": " + Json(a.type);
      json += a.type == "message/rfc822" ? ", \"subject\": " + Json(a.subject) : ", \"hex\": " + Json(Hex(a.bytes));
      json += "}";
    }
    json += "]}";
    // Two arguments are stored for each mail, so half their number is the index of this one:
    // mail0.eml with expect0.json, then mail1.eml with expect1.json. Both names have to be formed
    // before the arguments below are added.
    const fs::path copy = m_dir / ("mail" + std::to_string(m_arguments.size() / 2) + ".eml");
    const fs::path expectations = m_dir / ("expect" + std::to_string(m_arguments.size() / 2) + ".json");
    fs::copy_file(mail, copy);
    test::WriteFileBytes(expectations, json);
    m_arguments.push_back(copy.string());
    m_arguments.push_back(expectations.string());
    // The expected output grows in the order of the Expect calls, the same order in which the
    // mails stand on the command line. One line too few, too many or different makes Verify fail.
    m_expected += copy.string() + ": OK\n";
  }

  // A failed ASSERT leaves this function but not the test that called it. A test that never calls
  // Verify checks none of the mails it has collected.
  void Verify() {
    std::vector<std::string> command = {"python3",
                                        (test::SourceDir() / "tests/codec/py/built_mail_check.py").string()};
    command.insert(command.end(), m_arguments.begin(), m_arguments.end());
    const auto output = test::ProgramOutput(command);
    ASSERT_TRUE(output.has_value()) << "python3 could not check the mails";
    EXPECT_EQ(*output, m_expected);
  }

 private:
  const test::TempDir& m_dir;
  std::vector<std::string> m_arguments;
  std::string m_expected;
};

// The classes of an address list come from its display names only.
TEST(CMailBuilderTest, AnAddressListIsClassifiedByItsDisplayNames) {
  struct Case {
    const char* name;
    std::vector<ADDRESS_NAME> list;
    TextClass textClass;
  };
  // One name is enough to set a class for the whole list: a single Japanese name after a bare
  // address gives kTextNonAscii, and the emoji adds kTextOutsideJis to it.
  const Case kCases[] = {
      {"empty", {}, 0},
      {"ASCII names", {Address(u"a@example.jp", u"Ann"), Address(u"b@example.jp")}, 0},
      {"a Japanese name", {Address(u"a@example.jp"), Address(u"b@example.jp", u"山田")}, kTextNonAscii},
      {"a name outside JIS", {Address(u"a@example.jp", u"\U0001F600")}, kTextNonAscii | kTextOutsideJis},
      {"a non-ASCII address alone", {Address(u"山田@example.jp")}, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CMailBuilder::ClassifyAddressList(c.list), c.textClass);
  }
}

TEST(CMailBuilderTest, VersionInTheMailerLineIsTheProjectVersion) {
  const std::string cmake = test::ReadFileBytes(test::SourceDir() / "CMakeLists.txt");
  // The blank after the number makes the match exact; without it "2.1" would also be found in
  // "VERSION 2.10 ". The layouts below spell out the mailer line with its version, so a new
  // version number has to be entered there too.
  EXPECT_NE(cmake.find(std::string("VERSION ") + kMailerVersion + " "), std::string::npos);
}

// The send and log texts are whole files, compared byte for byte. Where they differ, it is in the
// recipient lines.
struct LayoutCase {
  const char* name;
  Request request;
  std::string send;
  std::string log;
};

std::vector<LayoutCase> LayoutCases() {
  std::vector<LayoutCase> cases;
  {
    // With Bcc alone the send copy names no recipient and carries an empty group in its To line,
    // while the log copy has no To line and lists the hidden address under Bcc.
    LayoutCase c{"Bcc only, ASCII", {}, {}, {}};
    c.request.header.bcc = {Address(u"hidden@example.jp", u"Hidden One")};
    c.request.header.subject = u"Hello";
    c.request.body = u"Hi there\r\nsecond line\r\n";
    const std::string tail = CrlfLines({"Subject: Hello", kDateLine, "MIME-Version: 1.0",
                                    "Content-Type: text/plain; charset=us-ascii", "Content-Transfer-Encoding: 7bit",
                                    "X-Mailer: Taruvo 2.10", "", "Hi there", "second line"});
    c.send = CrlfLines({"Message-ID: <id@example.jp>", "From: me@example.jp", "To: Undisclosed-Recipients: ;"}) + tail;
    c.log = CrlfLines({"Message-ID: <id@example.jp>", "From: me@example.jp", "Bcc: Hidden One <hidden@example.jp>"}) + tail;
    cases.push_back(c);
  }
  {
    // The default settings leave display names out of the To line that is sent, so the name 山田太郎
    // appears in the log copy alone. The From name goes into both.
    LayoutCase c{"Japanese within JIS X 0208", {}, {}, {}};
    c.request.header.from = {Address(u"me@example.jp", u"Me")};
    c.request.header.to = {Address(u"taro@example.jp", u"山田太郎")};
    c.request.header.subject = u"こんにちは";
    c.request.body = u"日本語です\r\n";
    const std::string tail =
        CrlfLines({"Subject: =?iso-2022-jp?B?GyRCJDMkcyRLJEEkTxsoQg==?=", kDateLine, "MIME-Version: 1.0",
               "Content-Type: text/plain; charset=iso-2022-jp", "Content-Transfer-Encoding: 7bit",
               "X-Mailer: Taruvo 2.10", "", "\x1B$BF|K\\8l$G$9\x1B(B"});
    c.send = CrlfLines({"Message-ID: <id@example.jp>", "From: Me <me@example.jp>", "To: taro@example.jp"}) + tail;
    c.log = CrlfLines({"Message-ID: <id@example.jp>", "From: Me <me@example.jp>",
                   "To: =?iso-2022-jp?B?GyRCOzNFREJATzobKEI=?= <taro@example.jp>"}) +
            tail;
    cases.push_back(c);
  }
  {
    LayoutCase c{"circled digit goes out in UTF-8", {}, {}, {}};
    c.request.header.to = {Address(u"you@example.jp")};
    c.request.header.subject = u"digits";
    c.request.body = u"①\r\n";
    // The body is the three bytes E2 91 A0 of ① and then 0D 0A. The first three give "4pGg" and
    // the last two "DQo=", so the line end of the text is inside the Base64.
    c.send = CrlfLines({"Message-ID: <id@example.jp>", "From: me@example.jp", "To: you@example.jp", "Subject: digits",
                    kDateLine, "MIME-Version: 1.0", "Content-Type: text/plain; charset=UTF-8",
                    "Content-Transfer-Encoding: BASE64", "X-Mailer: Taruvo 2.10", "", "4pGgDQo="});
    c.log = c.send;
    cases.push_back(c);
  }
  {
    LayoutCase c{"a subject outside JIS X 0208 makes the whole mail UTF-8", {}, {}, {}};
    c.request.header.to = {Address(u"you@example.jp")};
    c.request.header.subject = u"①";
    // The same body goes out in ISO-2022-JP in the earlier case, so here it is the subject alone
    // that moves the text part to UTF-8.
    c.request.body = u"日本語です\r\n";
    c.send = CrlfLines({"Message-ID: <id@example.jp>", "From: me@example.jp", "To: you@example.jp",
                    "Subject: =?UTF-8?B?4pGg?=", kDateLine, "MIME-Version: 1.0",
                    "Content-Type: text/plain; charset=UTF-8", "Content-Transfer-Encoding: BASE64",
                    "X-Mailer: Taruvo 2.10", "", "5pel5pys6Kqe44Gn44GZDQo="});
    c.log = c.send;
    cases.push_back(c);
  }
  {
    LayoutCase c{"an empty body", {}, {}, {}};
    c.request.header.to = {Address(u"you@example.jp")};
    // An empty subject leaves out its line, and an empty body leaves nothing after the blank line
    // that closes the headers.
    c.send = CrlfLines({"Message-ID: <id@example.jp>", "From: me@example.jp", "To: you@example.jp", kDateLine,
                    "MIME-Version: 1.0", "Content-Type: text/plain; charset=us-ascii",
                    "Content-Transfer-Encoding: 7bit", "X-Mailer: Taruvo 2.10", ""});
    c.log = c.send;
    cases.push_back(c);
  }
  {
    LayoutCase c{"In-Reply-To and the last ten References", {}, {}, {}};
    c.request.header.to = {Address(u"you@example.jp")};
    c.request.inReplyTo = "<r12@example.jp>";
    // Twelve ids go in and ten come out: r1 and r2, the oldest, are dropped, and r3 to r12 stay in
    // their order over lines that continue with a tab.
    for (int i = 1; i <= 12; ++i) c.request.references.push_back("<r" + std::to_string(i) + "@example.jp>");
    c.send = CrlfLines({"Message-ID: <id@example.jp>", "From: me@example.jp", "To: you@example.jp", kDateLine,
                    "In-Reply-To: <r12@example.jp>",
                    "References: <r3@example.jp> <r4@example.jp> <r5@example.jp>",
                    "\t<r6@example.jp> <r7@example.jp> <r8@example.jp> <r9@example.jp>",
                    "\t<r10@example.jp> <r11@example.jp> <r12@example.jp>", "MIME-Version: 1.0",
                    "Content-Type: text/plain; charset=us-ascii", "Content-Transfer-Encoding: 7bit",
                    "X-Mailer: Taruvo 2.10", ""});
    c.log = c.send;
    cases.push_back(c);
  }
  return cases;
}

TEST(CMailBuilderTest, LayoutOfSinglePartMail) {
  test::TempDir checks;
  PythonReader python(checks);
  for (const LayoutCase& c : LayoutCases()) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const Built built = BuildMail(c.request, dir);
    ASSERT_TRUE(built.ok) << Utf16ToUtf8(built.error);
    EXPECT_EQ(built.send, c.send);
    EXPECT_EQ(built.log, c.log);
    // The send copy shows the bare address, so the name is taken off before Python compares. Just
    // the first To entry is used, which suits a table whose cases have one such recipient at most;
    // a case with more would need the whole list here.
    const std::vector<ADDRESS_NAME> sendTo =
        c.request.header.to.empty() ? std::vector<ADDRESS_NAME>{} : std::vector<ADDRESS_NAME>{Address(c.request.header.to[0].address)};
    python.Expect(built.sendPath, c.request.header, c.request.body, sendTo, false);
    python.Expect(built.logPath, c.request.header, c.request.body, c.request.header.to, true);
  }
  python.Verify();
}

// A program folder with the shipped DefTypes.txt and a data folder whose
// UserTypes.txt overrides jpg.
struct TypeFolders {
  // Both folders are made before the constructor body copies into them, and they have to stay
  // alive while a builder uses the settings that point at them.
  test::TempDir program, data;
  TypeFolders() {
    fs::copy_file(test::SourceDir() / "resources" / "DefTypes.txt", program / "DefTypes.txt");
    test::WriteFileBytes(data / "UserTypes.txt", "jpg=image/pjpeg\r\n");
  }
  // The data folder is listed before the program folder, so a user's entry wins: jpg comes out as
  // image/pjpeg.
  MailBuilderSettings Settings() const { return MailBuilderSettings{false, {data.Path(), program.Path()}, {}}; }
};

std::function<std::string()> Boundaries(std::vector<std::string> list) {
  // std::function may be copied, and with it the lambda. The shared counter makes all copies go on
  // from one position instead of each starting again.
  auto next = std::make_shared<size_t>(0);
  return [list, next] { return list[std::min(*next, list.size() - 1)] + (++*next, ""); };
}

TEST(CMailBuilderTest, LayoutOfMultipartMail) {
  test::TempDir dir;
  TypeFolders types;
  // The extension is in capitals while the type file says jpg, and the part below still gets
  // image/pjpeg: the lookup ignores case.
  test::WriteFileBytes(dir / "photo.JPG", "\xFF\xD8\xFF\xE0JFIF");
  // The length is given because the bytes include a NUL, at which a plain literal would end after
  // three bytes.
  test::WriteFileBytes(dir / "archive.tar.gz", std::string("\x1F\x8B\x08\x00gz", 6));
  Request request;
  request.header.to = {Address(u"you@example.jp", u"You")};
  request.header.subject = u"files";
  request.body = u"see attached\r\n";
  request.attachments = {dir / "photo.JPG", dir / "archive.tar.gz"};
  const Built built = BuildMail(request, dir, types.Settings(), Boundaries({"=_B1=_"}));
  ASSERT_TRUE(built.ok) << Utf16ToUtf8(built.error);
  // The empty line before a delimiter is the CR LF that belongs to the delimiter itself (RFC
  // 2046). The text part thus keeps the line end of "see attached" as its own. Everything from the
  // Content-Type line on is the same in both copies; the To line is where they differ.
  const std::string parts = CrlfLines({"Content-Type: multipart/mixed; boundary=\"=_B1=_\"", "X-Mailer: Taruvo 2.10", "",
                                   "", "--=_B1=_", "Content-Type: text/plain; charset=us-ascii",
                                   "Content-Transfer-Encoding: 7bit", "", "see attached", "", "--=_B1=_",
                                   "Content-Type: image/pjpeg;", "\tname=\"photo.JPG\"",
                                   "Content-Transfer-Encoding: base64", "Content-Disposition: attachment;",
                                   "\tfilename=\"photo.JPG\"", "", "/9j/4EpGSUY=", "", "--=_B1=_",
                                   "Content-Type: application/octet-stream;", "\tname=\"archive.tar.gz\"",
                                   "Content-Transfer-Encoding: base64", "Content-Disposition: attachment;",
                                   "\tfilename=\"archive.tar.gz\"", "", "H4sIAGd6", "", "--=_B1=_--"});
  const std::string head = CrlfLines({"Message-ID: <id@example.jp>", "From: me@example.jp"});
  const std::string rest = CrlfLines({"Subject: files", kDateLine, "MIME-Version: 1.0"});
  EXPECT_EQ(built.send, head + CrlfLines({"To: you@example.jp"}) + rest + parts);
  EXPECT_EQ(built.log, head + CrlfLines({"To: You <you@example.jp>"}) + rest + parts);
}

TEST(CMailBuilderTest, AttachmentsReadBackWithTheirNamesAndBytes) {
  test::TempDir dir, checks;
  TypeFolders types;
  std::string binary;
  // 7919 is odd, so its multiples modulo 256 run through all 256 byte values before repeating. The
  // data therefore holds NUL, CR, LF and bytes above 0x7F many times over.
  for (int i = 0; i < 100000; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  test::WriteFileBytes(dir / "photo.JPG", binary);
  test::WriteFileBytes(dir / "archive.tar.gz", std::string("\x1F\x8B\x08\x00gz", 6));
  test::WriteFileBytes(dir / "empty.txt", "");
  test::WriteFileBytes(dir / "say \"hi\" \\ back.txt", "quoted");
  test::WriteFileBytes(dir / "写真.png", "\x89PNG");
  // Holds the delimiter of one of the two boundaries at the start of a line. The part is carried
  // as it is and not in Base64, so a reader would take that line for the end of the part if the
  // boundary were used.
  const std::string forwarded = "From: a@example.jp\r\nSubject: forwarded\r\n\r\nbody\r\n--=_B1=_\r\nline\r\n";
  test::WriteFileBytes(dir / "1$.eml", forwarded);
  MailBuilderSettings settings = types.Settings();
  // A 300-byte Japanese name: the record of a forwarded attachment may carry any name.
  std::u16string longName;
  while (Utf16ToUtf8(longName).size() < 300) longName += u"長い名前";
  // 25 repeats make 100 characters. In ISO-2022-JP that is 200 bytes, with 6 for the escapes and 4
  // for ".bin", 210 in all. This stays under the 256-byte piece at which longer names are cut, so
  // the whole name is expected back.
  longName += u".bin";
  test::WriteFileBytes(dir / "2$.bin", "long");
  // Gives the name and type that a file on disk cannot show. Empty type fields leave the type to
  // the lookup by extension, so "2$.bin" becomes application/octet-stream, and nullopt leaves the
  // file's own name and type in place. The long name is captured by reference and has to outlive
  // the build.
  settings.attachmentRecord = [&](const fs::path& path) -> std::optional<AttachmentRecord> {
    if (path.filename() == "1$.eml") return AttachmentRecord{"message", "rfc822", "", u"転送.eml"};
    if (path.filename() == "2$.bin") return AttachmentRecord{"", "", "", longName};
    return std::nullopt;
  };
  Request request;
  request.header.to = {Address(u"you@example.jp", u"相手")};
  request.header.subject = u"添付のテスト";
  request.body = u"添付します。\r\n";
  request.attachments = {dir / "photo.JPG",          dir / "archive.tar.gz", dir / "empty.txt",
                         dir / "say \"hi\" \\ back.txt", dir / "写真.png",       dir / "1$.eml",
                         dir / "2$.bin"};
  const Built built = BuildMail(request, dir, settings, Boundaries({"=_B1=_", "=_B2=_"}));
  ASSERT_TRUE(built.ok) << Utf16ToUtf8(built.error);
  // The forwarded mail holds the first boundary drawn, so another one is used.
  EXPECT_NE(built.send.find("boundary=\"=_B2=_\""), std::string::npos);
  // No part may begin with the boundary that occurs in the forwarded text. The search includes the
  // Content-Type line, because the delimiter text by itself is still there, inside the forwarded
  // mail.
  EXPECT_EQ(built.send.find("\r\n--=_B1=_\r\nContent-Type"), std::string::npos);
  // The Japanese name is one encoded word in quotes in both parameters.
  EXPECT_NE(built.send.find("\tname=\"=?iso-2022-jp?B?GyRCPEw/PxsoQi5wbmc=?=\"\r\n"), std::string::npos);
  EXPECT_NE(built.send.find("\tfilename=\"=?iso-2022-jp?B?GyRCPEw/PxsoQi5wbmc=?=\"\r\n"), std::string::npos);
  EXPECT_NE(built.send.find("Content-Type: message/rfc822;\r\n\tname=\"=?iso-2022-jp?B?"), std::string::npos);
  EXPECT_NE(built.send.find("\r\n\r\n" + forwarded + "\r\n--=_B2=_\r\n"), std::string::npos);
  // The digest of each file's bytes as the mail carries them, Base64 or as it is.
  EXPECT_EQ(built.attachmentDigests,
            (std::vector<std::string>{test::Sha1Hex(binary), test::Sha1Hex(std::string("\x1F\x8B\x08\x00gz", 6)),
                                      test::Sha1Hex(""), test::Sha1Hex("quoted"), test::Sha1Hex("\x89PNG"),
                                      test::Sha1Hex(forwarded), test::Sha1Hex("long")}));

  const std::vector<SeenAttachment> seen = {
      {u"photo.JPG", "image/pjpeg", binary, {}},
      {u"archive.tar.gz", "application/octet-stream", std::string("\x1F\x8B\x08\x00gz", 6), {}},
      {u"empty.txt", "text/plain", "", {}},
      {u"say \"hi\" \\ back.txt", "text/plain", "quoted", {}},
      {u"写真.png", "image/png", "\x89PNG", {}},
      {u"転送.eml", "message/rfc822", {}, u"forwarded"},
      {longName, "application/octet-stream", "long", {}},
  };
  PythonReader python(checks);
  // The reader of the send copy sees no display name in To, while the log copy keeps 相手. The
  // attachments have to be the same in both.
  python.Expect(built.sendPath, request.header, request.body, {Address(u"you@example.jp")}, false, seen);
  python.Expect(built.logPath, request.header, request.body, request.header.to, true, seen);
  python.Verify();
}

TEST(CMailBuilderTest, BoundaryCollisionsInTheTextAndRandomBoundaries) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "a.bin", "x");
  Request request;
  request.header.to = {Address(u"you@example.jp")};
  // The collision sits in the message text here, not in an attachment, so the text part has to be
  // searched for the delimiter as well.
  request.body = u"--=_B1=_ starts a line here\r\n";
  request.attachments = {dir / "a.bin"};
  Built built = BuildMail(request, dir, {}, Boundaries({"=_B1=_", "=_B2=_"}));
  ASSERT_TRUE(built.ok);
  EXPECT_NE(built.send.find("boundary=\"=_B2=_\""), std::string::npos);

  // Built again without a boundary source, over the same two files, so that the builder draws its
  // own.
  built = BuildMail(request, dir);
  ASSERT_TRUE(built.ok);
  std::smatch match;
  // The pattern adds up to the length checked next: 2 for "=_", 8 hex digits, four groups of a dot
  // and five digits (24), and 2 for the closing "=_", 36 in all. The match points into built.send,
  // which must not change until the last use of match.
  ASSERT_TRUE(std::regex_search(built.send, match, std::regex("boundary=\"(=_[0-9a-f]{8}(\\.[0-9]{5}){4}=_)\"")));
  EXPECT_EQ(match[1].length(), 36);
  EXPECT_TRUE(built.send.ends_with("\r\n--" + match[1].str() + "--\r\n"));
}

// A forwarded mail follows the empty line of its part header, so its very
// first bytes start a line of the built mail as much as any later line does.
TEST(CMailBuilderTest, AForwardedMailThatBeginsWithTheDelimiterDrawsAgain) {
  test::TempDir dir;
  TypeFolders types;
  test::WriteFileBytes(dir / "1$.eml", "--=_B1=_\r\nSubject: odd\r\n\r\nbody\r\n");
  MailBuilderSettings settings = types.Settings();
  settings.attachmentRecord = [](const fs::path&) -> std::optional<AttachmentRecord> {
    return AttachmentRecord{"message", "rfc822", "", u"転送.eml"};
  };
  Request request;
  request.header.to = {Address(u"you@example.jp")};
  request.body = u"see below\r\n";
  request.attachments = {dir / "1$.eml"};
  const Built built = BuildMail(request, dir, settings, Boundaries({"=_B1=_", "=_B2=_"}));
  ASSERT_TRUE(built.ok) << Utf16ToUtf8(built.error);
  EXPECT_NE(built.send.find("boundary=\"=_B2=_\""), std::string::npos) << built.send;
  // The forwarded bytes are left as they were, delimiter-like first line included; it is the
  // boundary that gives way.
  EXPECT_NE(built.send.find("\r\n\r\n--=_B1=_\r\nSubject: odd\r\n"), std::string::npos) << built.send;
}

TEST(CMailBuilderTest, LongLinesGoOutBase64OrBroken) {
  test::TempDir dir, checks;
  PythonReader python(checks);
  Request request;
  request.header.to = {Address(u"you@example.jp")};
  // A line of 1000 characters is longer than the 998 that a mail line may have without its CR LF
  // (RFC 5322), so the ASCII text cannot go out as plain 7bit lines.
  request.body = u"first line\r\n" + std::u16string(1000, u'x') + u"\r\nlast line\r\n";
  Built built = BuildMail(request, dir);
  ASSERT_TRUE(built.ok);
  EXPECT_NE(built.send.find("Content-Type: text/plain; charset=us-ascii\r\nContent-Transfer-Encoding: BASE64\r\n"),
            std::string::npos);
  const std::string body = built.send.substr(built.send.find("\r\n\r\n") + 4);
  // Decoding gives back the whole body with its CR LF line ends, so the long line has come through
  // uncut.
  EXPECT_EQ(Base64Decode(body), "first line\r\n" + std::string(1000, 'x') + "\r\nlast line\r\n");
  python.Expect(built.sendPath, request.header, request.body, request.header.to, false);

  // Without the Base64 switch the line is broken into lines of at most 998 bytes.
  request.options = 7;
  test::TempDir other;
  built = BuildMail(request, other);
  ASSERT_TRUE(built.ok);
  EXPECT_NE(built.send.find("Content-Transfer-Encoding: 7bit\r\n"), std::string::npos);
  size_t longest = 0;
  // Measures each line without its CR LF, the way the limit counts. The search resumes two bytes
  // on, behind the line end just found.
  for (size_t at = 0, end; (end = built.send.find("\r\n", at)) != std::string::npos; at = end + 2) {
    longest = std::max(longest, end - at);
  }
  EXPECT_LE(longest, 998u);
  // Only the Base64 mail was handed over. In the broken one the long line has extra line ends, so
  // it would not equal the body of the request.
  python.Verify();
}

// Checks every Base64 encoded word of text: at most 75 characters, and an
// ISO-2022-JP word back in ASCII mode at its end so it decodes alone.
// Returns how many there were.
size_t CheckEncodedWords(const std::string& text) {
  size_t count = 0;
  for (size_t at = text.find("=?"); at != std::string::npos; at = text.find("=?", at + 2)) {
    const size_t b = text.find("?B?", at + 2);
    const size_t end = b == std::string::npos ? b : text.find("?=", b + 3);
    if (end == std::string::npos) break;
    ++count;
    const std::string word = text.substr(at, end + 2 - at);
    EXPECT_LE(word.size(), 75u) << word;
    const std::string bytes = Base64Decode(text.substr(b + 3, end - b - 3));
    if (text.compare(at + 2, b - at - 2, "iso-2022-jp") == 0) {
      // The last escape decides the mode in which the word ends, and it has to be ESC ( B. A word
      // without any escape has been ASCII all along and passes.
      const size_t escape = bytes.rfind('\x1B');
      EXPECT_TRUE(escape == std::string::npos || bytes.compare(escape, 3, "\x1B(B") == 0) << bytes;
    }
    // Continues behind the closing "?=". Without this the search would resume inside the word,
    // where Base64 padding and the closing mark together, as in "bmc=?=", also contain "=?" and
    // would count as the start of another word.
    at = end;
  }
  return count;
}

TEST(CMailBuilderTest, AddressesNamesAndSubjects) {
  test::TempDir dir, checks;
  PythonReader python(checks);
  std::u16string longName;
  // Longer than one 256-byte ISO-2022-JP piece.
  while (Utf16ToUtf8(longName).size() < 450) longName += u"とても長い名前";
  Request request;
  request.header.from = {Address(u"me@example.jp", u"J. R. \"Bob\" Dobbs"), Address(u"second@example.jp")};
  request.header.replyTo = {Address(u"reply@example.jp"), Address(u"r2@example.jp"), Address(u"r3@example.jp")};
  request.header.to = {Address(u"photo@example.jp", u"写真"), Address(u"plain@example.jp", u"Plain Name"),
                       Address(u"long@example.jp", longName)};
  // Gives membera to memberl, twelve addresses without names, too many for one line, so the Cc
  // header has to fold.
  for (int i = 0; i < 12; ++i) {
    request.header.cc.push_back(Address(u"member" + std::u16string(1, char16_t(u'a' + i)) + u"@list.example.jp"));
  }
  request.header.subject = u"A subject of some length whose words must never be cut: supercalifragilistic";
  request.body = u"本文\r\n";
  MailBuilderSettings settings;
  // Makes the send copy carry the display names of the To line, which it leaves out by default.
  // The names can then be checked there.
  settings.showToName = true;
  const Built built = BuildMail(request, dir, settings);
  ASSERT_TRUE(built.ok) << Utf16ToUtf8(built.error);
  // Only the first From and Reply-To; an ASCII name with specials quoted,
  // an encoded word never quoted even when its Base64 holds a slash.
  EXPECT_NE(built.send.find("\r\nFrom: \"J. R. \\\"Bob\\\" Dobbs\" <me@example.jp>\r\nReply-To: reply@example.jp\r\n"),
            std::string::npos);
  EXPECT_NE(built.send.find("\r\nTo: =?iso-2022-jp?B?GyRCPEw/PxsoQg==?= <photo@example.jp>,\r\n"
                            "\tPlain Name <plain@example.jp>,\r\n\t=?iso-2022-jp?B?"),
            std::string::npos);
  // A name longer than one encoded word is split into words of at most 75
  // characters (RFC 2047), each back in single-byte mode at its end; a name
  // past one 256-byte piece keeps what that piece holds.
  const size_t longTo = built.send.find("\t=?iso-2022-jp?B?");
  ASSERT_NE(longTo, std::string::npos);
  // From the tab to the end of the same line: the third recipient's encoded words and its address,
  // without the CR LF.
  const std::string longLine = built.send.substr(longTo, built.send.find("\r\n", longTo) - longTo);
  EXPECT_GT(CheckEncodedWords(longLine), 5u);
  // An RFC 2047 reader (ours) drops the blanks between the words and gets
  // the kept name back (ISO-2022-JP: two bytes a character inside the two
  // three-byte escapes); Python's email package keeps them in a phrase, so
  // it is told to expect the words' texts joined by blanks.
  const std::string longWords = longLine.substr(1, longLine.find(" <long@") - 1);
  // (256 - 6) / 2 gives 125 characters. The name has 22 repeats of 7, 154 characters, so its last
  // 29 are lost.
  EXPECT_EQ(DecodeHeaderText(longWords, 932, true), longName.substr(0, (256 - 6) / 2));
  std::u16string pythonName;
  // Decodes one word at a time and puts a blank between the results. At the last word no blank is
  // found, the end becomes the size of the text, and the step past it ends the loop.
  for (size_t at = 0; at < longWords.size();) {
    const size_t end = std::min(longWords.find(' ', at), longWords.size());
    if (!pythonName.empty()) pythonName += u' ';
    pythonName += DecodeHeaderText(longWords.substr(at, end - at), 932, true);
    at = end + 1;
  }
  // Cc folds between addresses: continuation lines begin with a tab, all but the last end with a comma.
  const size_t cc = built.send.find("\r\nCc: ");
  ASSERT_NE(cc, std::string::npos);
  const size_t subject = built.send.find("\r\nSubject: ");
  std::vector<std::string> ccLines;
  // Begins behind the CR LF, at "Cc:", and stops where the Subject line begins, so the list holds
  // the Cc header alone, one entry for each folded line.
  for (size_t at = cc + 2, end; at < subject + 2; at = end + 2) {
    end = built.send.find("\r\n", at);
    ccLines.push_back(built.send.substr(at, end - at));
  }
  ASSERT_GT(ccLines.size(), 2u);
  for (size_t i = 0; i < ccLines.size(); ++i) {
    EXPECT_LE(ccLines[i].size(), 76u);
    EXPECT_EQ(ccLines[i][0] == '\t', i > 0);
    EXPECT_EQ(ccLines[i].back() == ',', i + 1 < ccLines.size());
  }
  // The ASCII subject folds only before blanks, which open the next line.
  EXPECT_NE(built.send.find("\r\nSubject: A subject of some length whose\r\n words must never be cut:\r\n"
                            " supercalifragilistic\r\nDate: "),
            std::string::npos);
  CMailHeaderInfo seen = request.header;
  seen.cc = request.header.cc;
  // The send copy is expected with its names this time, but the third one in the form that Python
  // shows, with blanks between the words.
  std::vector<ADDRESS_NAME> pythonTo = request.header.to;
  pythonTo[2].displayName = pythonName;
  python.Expect(built.sendPath, seen, request.body, pythonTo, false);
  python.Verify();
}

// The bytes of every ISO-2022-JP encoded word of text, one after another.
std::string Iso2022JpWordBytes(const std::string& text) {
  // Joined bytes let one search cover the subject and the name together. The pattern is a named
  // object because the iterators refer to it while they run. Text without such words gives an
  // empty string, so a test for absence says something only beside one for presence.
  std::string bytes;
  const std::regex word(R"(=\?iso-2022-jp\?B\?([A-Za-z0-9+/=]*)\?=)");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
    bytes += Base64Decode((*it)[1].str());
  }
  return bytes;
}

// A backslash and a tilde typed after Japanese text: the subject, the name
// and the body return to ASCII (ESC ( B) before them, so every reader shows
// them as typed and not as a yen sign and an overline; the pieces of the
// split mail carry the same bytes.
TEST(CMailBuilderTest, BackslashAndTildeAfterJapaneseStayThemselvesWholeAndInPieces) {
  test::TempDir dir;
  Request request;
  request.header.to = {Address(u"taro@example.jp", u"山田\\太郎~")};
  request.header.subject = u"会議の資料\\共有~";
  for (int i = 0; i < 40; ++i) request.body += u"日本語の後に C:\\tmp と ~/path\r\n";
  const Built built = BuildMail(request, dir);
  ASSERT_TRUE(built.ok) << Utf16ToUtf8(built.error);
  const std::string subjectAndName = Iso2022JpWordBytes(built.send);
  EXPECT_NE(subjectAndName.find("\x1B(B\\"), std::string::npos) << subjectAndName;
  EXPECT_NE(subjectAndName.find("\x1B(B~"), std::string::npos) << subjectAndName;
  EXPECT_EQ(subjectAndName.find("\x1B(J"), std::string::npos) << subjectAndName;
  EXPECT_EQ(built.send.find("\x1B(J"), std::string::npos);
  // The bytes of one body line: ESC $ B before each Japanese stretch and ESC ( B after it, so the
  // backslash and the tilde both stand in ASCII. Twelve bytes carry the six characters 日本語の後に; the
  // whole line has 43 bytes.
  const std::string line = "\x1B$BF|K\\8l$N8e$K\x1B(B C:\\tmp \x1B$B$H\x1B(B ~/path\r\n";
  EXPECT_NE(built.send.find(line), std::string::npos) << built.send;

  CMailSplitter splitter;
  // Forty lines of 43 bytes make a body of 1720 bytes, more than the 1024 given here, so the text
  // has to be divided.
  ASSERT_TRUE(splitter.Split(built.sendPath, 1024, "<whole@example.jp>"));
  ASSERT_GT(splitter.PieceCount(), 2u);
  size_t lines = 0;
  for (size_t i = 0; i < splitter.PieceCount(); ++i) {
    SCOPED_TRACE(i);
    const fs::path piece = dir / ("piece" + std::to_string(i));
    ASSERT_TRUE(splitter.WritePiece(i, piece, "<piece@example.jp>"));
    const std::string bytes = test::ReadFileBytes(piece);
    EXPECT_EQ(bytes.find("\x1B(J"), std::string::npos);
    EXPECT_EQ(Iso2022JpWordBytes(bytes).find("\x1B(J"), std::string::npos);
    // Counts whole lines over all pieces. A line cut between two pieces would be missing from the
    // total, and one repeated would raise it; 40 means that each came through in one part.
    for (size_t at = bytes.find(line); at != std::string::npos; at = bytes.find(line, at + 1)) ++lines;
  }
  EXPECT_EQ(lines, 40u);
}

TEST(CMailBuilderTest, NamesTooLongForOneLineKeepTheirStart) {
  test::TempDir dir;
  std::u16string hugeName;
  while (hugeName.size() < 400) hugeName += u"長い名前の宛先";
  test::WriteFileBytes(dir / "a.txt", "x");
  MailBuilderSettings settings;
  // The attachment gets the same name as the recipient, so the two headers can be compared with
  // each other at the end.
  settings.attachmentRecord = [&](const fs::path&) -> std::optional<AttachmentRecord> {
    return AttachmentRecord{"", "", "", hugeName};
  };
  Request request;
  request.header.to = {Address(u"you@example.jp", hugeName)};
  request.body = u"本文\r\n";
  request.attachments = {dir / "a.txt"};
  const Built built = BuildMail(request, dir, settings);
  ASSERT_TRUE(built.ok) << Utf16ToUtf8(built.error);
  // The log copy is the one to measure, since the default settings keep the To name out of the
  // send copy.
  for (size_t at = 0, end; (end = built.log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    EXPECT_LE(end - at, 998u);
  }
  // The name keeps what its first 256-byte piece holds, as several words of
  // at most 75 characters.
  std::smatch match;
  // The group cannot contain a CR, so the match also proves that all the words of the name stand
  // on the To line without a fold between them.
  ASSERT_TRUE(std::regex_search(built.log, match, std::regex("\r\nTo: ([^\r]+) <you@example.jp>\r\n")));
  const std::string words = match[1].str();
  EXPECT_GT(CheckEncodedWords(words), 1u);
  const std::u16string shown = DecodeHeaderText(words, 932, true);
  EXPECT_EQ(shown, hugeName.substr(0, shown.size()));
  // ISO-2022-JP: two bytes a character after the three-byte escape, and the
  // three-byte escape back at the end.
  EXPECT_EQ(shown.size(), (256u - 6) / 2);
  // The parameter holds the very words of the To line, inside quotes: an attachment name is cut at
  // the same 256-byte piece as a display name.
  EXPECT_NE(built.log.find("\tfilename=\"" + words + "\"\r\n"), std::string::npos);
}

TEST(CMailBuilderTest, RefusedRequests) {
  struct Case {
    const char* name;
    // Spoils a request that is otherwise sound, so the refusal can come only from the one field
    // changed.
    std::function<void(Request&)> change;
    std::u16string error;
  };
  // The messages show a control character as "?": the address "a@b\nBcc: c@d" is reported as
  // "a@b?Bcc: c@d" and stays on one line. The name with NUL is given its length of 3, or the
  // literal would end at the NUL and the case would test a plain "a".
  const std::vector<Case> kCases = {
      {"no recipient", [](Request& r) { r.header.to.clear(); }, u"宛先がありません。\r\n"},
      {"CR LF in a display name", [](Request& r) { r.header.to[0].displayName = u"x\r\nBcc: evil@example.org"; },
       u"差出人や宛先の名前に使えない文字があります。\r\n"},
      {"NUL in a From name", [](Request& r) { r.header.from = {Address(u"me@example.jp", std::u16string(u"a\0b", 3))}; },
       u"差出人や宛先の名前に使えない文字があります。\r\n"},
      {"LF in an address", [](Request& r) { r.header.cc = {Address(u"a@b\nBcc: c@d")}; },
       u"メールアドレス a@b?Bcc: c@d に使えない文字があります。\r\n"},
      {"blank in an address", [](Request& r) { r.header.bcc = {Address(u"a b@c")}; },
       u"メールアドレス a b@c に使えない文字があります。\r\n"},
      {"angle bracket in an address", [](Request& r) { r.header.to = {Address(u"a@b>, <c@d")}; },
       u"メールアドレス a@b>, <c@d に使えない文字があります。\r\n"},
      {"control in the sender address", [](Request& r) { r.sender = u"me@example.jp\x01"; },
       u"メールアドレス me@example.jp? に使えない文字があります。\r\n"},
      {"CR in the subject", [](Request& r) { r.header.subject = u"a\rb"; }, u"件名に使えない文字があります。\r\n"},
      {"LF in In-Reply-To", [](Request& r) { r.inReplyTo = "<a@b>\nX: y"; },
       u"Message-ID、In-Reply-To または References に使えない文字があります。\r\n"},
      {"control in References", [](Request& r) { r.references = {"<a@b>", "<c\x7f@d>"}; },
       u"Message-ID、In-Reply-To または References に使えない文字があります。\r\n"},
      {"CR in a user Message-ID", [](Request& r) { r.messageId = "<a@b>\r\nBcc: x@y"; },
       u"Message-ID、In-Reply-To または References に使えない文字があります。\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    Request request;
    request.header.to = {Address(u"you@example.jp", u"You")};
    request.body = u"text\r\n";
    c.change(request);
    const Built built = BuildMail(request, dir);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, c.error);
    if (c.error == u"宛先がありません。\r\n") {
      // Refused once both copies are made, which stay empty.
      EXPECT_TRUE(fs::exists(built.sendPath) && fs::exists(built.logPath));
      EXPECT_EQ(built.send + built.log, "");
    } else {
      EXPECT_FALSE(fs::exists(built.sendPath) || fs::exists(built.logPath)) << "refused before any file is made";
    }
  }
  // A tab in a subject is no control character to refuse.
  test::TempDir dir;
  Request request;
  request.header.to = {Address(u"you@example.jp")};
  request.header.subject = u"a\tb";
  EXPECT_TRUE(BuildMail(request, dir).ok);
}

// A local file name may hold CR and LF; it must never reach a header raw.
TEST(CMailBuilderTest, AttachmentNamesWithControlCharactersAreRefused) {
  test::TempDir dir;
  Request request;
  request.header.to = {Address(u"you@example.jp")};
  request.body = u"text\r\n";
  // The name has four control characters before "Injected", and the error below shows them as four
  // question marks.
  const fs::path evil = dir / "a\r\n\r\nInjected body.txt";
  test::WriteFileBytes(evil, "x");
  test::WriteFileBytes(dir / "good.txt", "x");
  // A sound attachment before the refused one: still no file is made.
  request.attachments = {dir / "good.txt", evil};
  const Built built = BuildMail(request, dir);
  EXPECT_FALSE(built.ok);
  EXPECT_EQ(built.error, WideFromPath(dir.Path()) + u"/a????Injected body.txt 添付ファイルの名前に使えない文字があります。\r\n");
  EXPECT_EQ(built.send.find("\r\n\r\nInjected body"), std::string::npos);
  EXPECT_FALSE(fs::exists(built.sendPath) || fs::exists(built.logPath)) << "refused before any file is made";

  // The same for a name and charset from the attachment record.
  test::WriteFileBytes(dir / "b.txt", "x");
  MailBuilderSettings settings;
  for (const AttachmentRecord& record : {AttachmentRecord{"", "", "", u"b\nX-Evil: 1"},
                                         AttachmentRecord{"text", "plain", "us-ascii\r\nX-Evil: 1", u"b.txt"}}) {
    // The record is captured by reference and belongs to this turn of the loop; the build that
    // uses it runs within the same turn.
    settings.attachmentRecord = [&](const fs::path&) -> std::optional<AttachmentRecord> { return record; };
    request.attachments = {dir / "b.txt"};
    const Built refused = BuildMail(request, dir, settings);
    EXPECT_FALSE(refused.ok);
    // If no file was made, the text is empty and this holds by itself. The next check is the one
    // that proves nothing was written.
    EXPECT_EQ(refused.send.find("X-Evil"), std::string::npos);
    EXPECT_FALSE(fs::exists(refused.sendPath) || fs::exists(refused.logPath)) << "refused before any file is made";
  }
}

TEST(CMailBuilderTest, FilesThatCannotBeOpened) {
  test::TempDir dir;
  fs::create_directory(dir / "folder");
  Request request;
  request.header.to = {Address(u"you@example.jp")};
  request.body = u"text\r\n";
  CMailBuilder builder;
  // The send copy is opened first; a folder where a file should be cannot be.
  test::WriteFileBytes(dir / "file", "x");
  // Calls the builder directly, because BuildMail fixes both paths and here one of them has to lie
  // below "file", which is an ordinary file and no folder. The same request serves twice, with the
  // paths changed in between.
  MailBuildRequest build{.sendPath = dir / "file" / "send", .logPath = dir / "log", .header = request.header,
                         .sender = u"me@example.jp", .body = request.body, .options = ~0u, .messageId = "<id@x>",
                         .date = kDate};
  Outcome outcome = builder.Build(build);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.Error().path, dir / "file" / "send");
  EXPECT_EQ(outcome.Error().Message(), WideFromPath(dir / "file" / "send") + u" ファイルを開けません。\r\n");
  // The build stops at the first file it cannot open, so the log copy is never begun.
  EXPECT_FALSE(fs::exists(dir / "log"));
  build.sendPath = dir / "send";
  build.logPath = dir / "file" / "log";
  outcome = builder.Build(build);
  ASSERT_FALSE(outcome);
  EXPECT_EQ(outcome.Error().Message(), WideFromPath(dir / "file" / "log") + u" ファイルを開けません。\r\n");

  struct Case {
    const char* name;
    fs::path attachment;
  };
  // A missing file and a folder are reported alike, with the path and the same sentence.
  const Case kCases[] = {{"missing", dir / "missing.txt"}, {"a folder", dir / "folder"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    request.attachments = {c.attachment};
    const Built built = BuildMail(request, dir);
    EXPECT_FALSE(built.ok);
    EXPECT_EQ(built.error, WideFromPath(c.attachment) + u" 添付ファイルを開けません。\r\n");
  }
}

}  // namespace
}  // namespace taruvo

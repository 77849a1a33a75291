// Reading stored articles over one room that holds every kind the mail store
// keeps: MIME received and sent mail, a header-only copy, a message/partial
// piece, the predecessor program's mail with and without its content, and a
// mail behind 70 KB of internal lines. Each gives its body range, title
// text, display texts and status line; an article running past the log's
// end is reported, and damaged records and huge headers stay bounded.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "codec/decode/CMailTextDecoder.h"
#include "foundation/dates/PackedDateTime.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"
#include "store/files/StatusLine.h"
#include "store/registry/CRoomInfoArray.h"
#include "store/registry/RoomRegistry.h"
#include "store/room/CTArticleInfo.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/MailboxTree.h"
#include "store/services/ServerMailLookup.h"
#include "store/services/FlatMailboxTree.h"
#include "tests/support/store/RoomFixture.h"

namespace taruvo::test {
namespace {

// The block ends at its own blank line, and the article's mail follows directly. The account and
// the UIDL are read back by the tests: ReadArticleHeader must return the first, and the server
// lookup gets both. The size is 28 + 16 + 25 + 2 = 71 bytes.
const std::string kInternal = "My-Account: me@example.com\r\nPOP3-UIDL: u-1\r\nTaruvo-Time: 1700000000\r\n\r\n";
const PackedDateTime kDate = PackDateTime(2024, 1, 2, 3, 4);

// Fills with blanks up to the column; text already longer than that is kept whole, so a too long
// field shifts the ones behind it.
std::string Pad(std::string text, size_t column) {
  if (text.size() < column) text.append(column - text.size(), ' ');
  return text;
}

// The predecessor's title line: number, mark " M" at 22, title at 25.
const std::string kOldTitleLine = Pad(Pad("0005", 22) + " M", 25) + "Old title\r\n";
// The head: its title line is four blanks, "題名：" (code page 932) and the title.
const std::string kOldHead = "------\r\n" + Pad("FR  Sato Ichiro", 22) + "JKL24680\r\n" +
                             "    \x91\xE8\x96\xBC\x81\x46Old subject\r\n------\r\nold body\r\n";
// Here the M stands in column 22 and a blank in 23, the reverse of kOldTitleLine. The mark text is
// then "M" and the second marker stays 0, while " M" gives 1. The line is 25 + 11 + 2 = 38 bytes
// long, which is where the body starts behind the internal lines.
const std::string kMarkFirstLine = Pad(Pad("0008", 22) + "M ", 25) + "Other title\r\n";
// Both mark columns are blank and no head follows this line, so what the store shows must come
// from the columns: "0006" as the name and the text from column 25 as the title.
const std::string kListingLine = Pad(Pad("0006", 22) + "  ", 25) + "Listed only\r\n";

// The stored article is internal followed by mail. They are kept apart so that the expected start
// and length can be worked out from their sizes.
struct Article {
  const char* name;
  uint32_t flags;
  uint16_t kind;
  std::string internal;
  std::string mail;
};

// Expectations() has its rows in the same order, and the tests name articles by position: 0 is the
// multipart mail, 1 the sent one, 2 the header-only copy, 3 the partial piece, 4 the predecessor's
// mail with a title. Add new articles with care: the past-the-end test also needs a MIME mail in
// last place.
std::vector<Article> Articles() {
  // 28 + 71,680 + 4 = 71,712 bytes, more than a 16-bit length can hold, so the record cannot cache
  // where the mail begins.
  const std::string bigInternal = "My-Account: me@example.com\r\n" + std::string(70 * 1024, 'x') + "\r\n\r\n";
  return {
      {"mime", MailFlag::kContent, MailKind::kMime, kInternal,
       "From: \"Taro\" <taro@example.com>\r\nReply-To: list@example.com\r\nSubject: Hello  \r\n"
       "Message-ID: <m1@example.com>\r\nContent-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n"
       "Content-Type: text/plain\r\n\r\nBody of one\r\n--b--\r\n"},
      {"sent", MailFlag::kContent, MailKind::kMime | MailKind::kSent, kInternal,
       "To: \"A\" <a@example.com>, b@example.com\r\nCc: c@example.com\r\nSubject: Sent one\r\n"
       "Content-Type: text/plain\r\n\r\nSent body\r\n"},
      {"header only", 0, MailKind::kMime, kInternal,
       "From: Spammer <spam@example.com>\r\nSubject: Buy\r\nContent-Type: text/plain\r\n\r\n"},
      {"partial", MailFlag::kContent, MailKind::kMime | MailKind::kPartial, kInternal,
       "From: p@example.com\r\nSubject: Piece\r\nContent-Type: message/partial; id=\"x@y\"; number=2\r\n\r\n"
       "piece bytes\r\n"},
      {"old with title", MailFlag::kContent, 0, kInternal, kOldTitleLine + kOldHead},
      {"old listing", 0, 0, kInternal, kListingLine},
      {"absence notice", MailFlag::kContent, 0x4, kInternal,
       Utf16ToCp932(u"GHI11111不在通知です") + "\r\nback on Monday\r\n"},
      {"old, mark M first", MailFlag::kContent, 0, kInternal, kMarkFirstLine + kOldHead},
      {"70 KB internal", MailFlag::kContent, MailKind::kMime, bigInternal,
       "From: big@example.com\r\nSubject: Behind\r\nContent-Type: text/plain\r\n\r\nbig body\r\n"},
  };
}

// What the store should answer for the article at the same position in Articles().
struct Expected {
  uint32_t start;  // beyond the internal lines
  // From GetTitleText: date, name and address, then the subject on a second line. It is empty for
  // the kinds without the MIME bit.
  std::u16string title;
  std::u16string address;
  std::u16string name;
  std::u16string subject;
  // The mark columns of a predecessor title line; empty for articles that have no such line.
  std::u16string mark;
  // Compared with info.secondMarker, which is a mark and not a count: the multipart mail gets 1
  // although its single part is plain text.
  uint32_t attachments;
  // Differs from address just for the first article, whose Reply-To names a list; its replyName
  // stays that of the sender.
  std::u16string replyAddress;
  std::u16string replyName;
};

// For sent mail the other side is the recipients: To and Cc addresses joined by commas, with the
// name of the first one.
std::vector<Expected> Expectations() {
  const std::u16string date = u"2024/01/02 03:04";
  return {
      {0, date + u" Taro taro@example.com\r\nHello\r\n", u"taro@example.com", u"Taro", u"Hello", u"", 1,
       u"list@example.com", u"Taro"},
      {0, date + u" A a@example.com,b@example.com,c@example.com\r\nSent one\r\n",
       u"a@example.com,b@example.com,c@example.com", u"A", u"Sent one", u"", 0,
       u"a@example.com,b@example.com,c@example.com", u"A"},
      {0, date + u" Spammer spam@example.com\r\nBuy\r\n", u"spam@example.com", u"Spammer", u"Buy", u"", 0,
       u"spam@example.com", u"Spammer"},
      {0, date + u" p@example.com\r\nPiece\r\n", u"p@example.com", u"", u"Piece", u"", 0, u"p@example.com", u""},
      {static_cast<uint32_t>(kOldTitleLine.size()), u"", u"JKL24680@lurabet.invalid", u"Sato Ichiro",
       u"Old subject", u" M", 1, u"JKL24680@lurabet.invalid", u"Sato Ichiro"},
      // A listing entry's head is too short for the head parser: the title
      // line's columns stay.
      {0, u"", u"", u"0006", u"Listed only", u"  ", 0, u"", u"0006"},
      {0, u"", u"GHI11111", u"", u"GHI11111不在通知です", u"", 0, u"GHI11111", u""},
      {static_cast<uint32_t>(kMarkFirstLine.size()), u"", u"JKL24680@lurabet.invalid", u"Sato Ichiro",
       u"Old subject", u"M", 0, u"JKL24680@lurabet.invalid", u"Sato Ichiro"},
      {0, date + u" big@example.com\r\nBehind\r\n", u"big@example.com", u"", u"Behind", u"", 0,
       u"big@example.com", u""},
  };
}

// Writes the nine articles into a fresh room before each test and keeps the store and its log open
// for the length of the test.
class MailArticleReadingTest : public RoomFixture {
 protected:
  void SetUp() override {
    RoomFixture::SetUp();
    std::vector<GeneratedArticle> generated;
    uint32_t id = 1;
    for (const Article& a : Articles()) {
      GeneratedArticle g;
      g.record.id = id++;
      g.record.date = kDate;
      g.record.flags = a.flags;
      g.record.kind = a.kind;
      // id has already been advanced here, so the record with id 1 gets 2 * 0x1234567 = 0x2468ACE.
      // The keys differ from each other and from the ids, so a mix-up of the two fields shows.
      g.record.key = 0x1234567u * id;
      g.bytes = a.internal + a.mail;
      generated.push_back(std::move(g));
    }
    // The files must exist before OpenRoom reads them, and the log is opened last. A failed
    // assertion here keeps the test body from running on a closed log.
    MakeRoom(std::move(generated));
    m_store = OpenRoom();
    ASSERT_TRUE(m_store->OpenTextForRead(m_log));
  }
  // The settings are not part of the store and would outlive the test; a squelch text left behind
  // could hide articles in a later one.
  void TearDown() override { SetMailDisplaySettings({}); }

  // A reference to the store's own record: what a test changes here is seen by later calls, and
  // flags or lengths the store works out show up in it. Tests that want to damage a record without
  // side effects take a copy.
  MAILADDATA& Record(size_t i) { return *m_store->GetRecord(i); }
  // Asks anew at each call, so changed settings or record fields take effect. "(none)" stands for
  // an article that was given no decoder, which differs from a decoder with empty text.
  std::u16string DisplayText(size_t i) {
    std::unique_ptr<CMailTextDecoder> decoder;
    m_store->GetArticleInfo(Record(i), decoder, false, &m_log, false);
    return decoder == nullptr ? u"(none)" : std::u16string(decoder->GetDisplayText().Text());
  }

  std::unique_ptr<CMailArticleData> m_store;
  CXXFile m_log{CTArticleData::kTextBlockSize};
};

TEST_F(MailArticleReadingTest, EachKindGivesItsRangeTitleTextsAndStatusLine) {
  const std::vector<Article> articles = Articles();
  const std::vector<Expected> expected = Expectations();
  // Must stop the test on a mismatch, because the loop indexes records, articles and expectations
  // with one counter.
  ASSERT_EQ(m_store->GetRecordCount(), articles.size());
  for (size_t i = 0; i < articles.size(); ++i) {
    const Article& a = articles[i];
    const Expected& e = expected[i];
    SCOPED_TRACE(a.name);
    MAILADDATA& record = Record(i);
    uint32_t start = 0;
    uint32_t length = 0;
    EXPECT_TRUE(m_store->GetBodyRange(record, m_log, start, length));
    // For "old with title" this is 71 + 36 = 107: the predecessor's title line counts as neither
    // internal lines nor body.
    EXPECT_EQ(start, a.internal.size() + e.start);
    EXPECT_EQ(length, a.mail.size() - e.start);
    // Internal lines of 64 KiB or more are measured afresh every time.
    EXPECT_EQ(record.internalHeaderLength, a.internal.size() < 65536 ? a.internal.size() : 0u);
    EXPECT_EQ(m_store->ReadArticleHeader(record, m_log), u"me@example.com");
    EXPECT_EQ(m_store->GetTitleText(record, &m_log), e.title);
    EXPECT_EQ(m_store->GetTitleText(record, nullptr), e.title) << "the log opened for the call";

    // Filled twice, first for the sender and then for the recipient, so the second call must
    // replace the address and name of the first.
    CTArticleInfo info;
    EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, record, 0, info, &m_log));
    EXPECT_EQ(info[CTArticleInfo::kOwnAddress], u"me@example.com");
    EXPECT_EQ(info[CTArticleInfo::kOtherAddress], e.address);
    EXPECT_EQ(info[CTArticleInfo::kOtherName], e.name);
    EXPECT_EQ(info[CTArticleInfo::kTitle], e.subject);
    EXPECT_EQ(info[CTArticleInfo::kMark], e.mark);
    EXPECT_EQ(info[CTArticleInfo::kDateTime], u"2024/01/02 03:04");
    EXPECT_EQ(info.secondMarker, e.attachments);
    // SetUp gave no article this flag, so where it is set the store has put its finding into the
    // record.
    EXPECT_EQ((record.flags & MailFlag::kSecondMarker) != 0, e.attachments != 0);
    // A reply goes to the Reply-To address; a Reply-To without a name shows
    // the sender's.
    EXPECT_TRUE(m_store->GetRecipientDisplayInfo(record, 0, info, &m_log));
    EXPECT_EQ(info[CTArticleInfo::kOtherAddress], e.replyAddress);
    EXPECT_EQ(info[CTArticleInfo::kOtherName], e.replyName);

    std::vector<std::string> lines;
    std::u16string message;
    const bool mime = (a.kind & MailKind::kMime) != 0;
    // Just MIME articles give header lines; for the others the call returns false and explains
    // itself in message.
    EXPECT_EQ(m_store->GetDisplayText(record, m_log, lines, message), mime);
    if (mime) {
      EXPECT_EQ(lines.front(), a.mail.substr(0, a.mail.find("\r\n")));
      const std::string header = a.mail.substr(0, a.mail.find("\r\n\r\n"));
      // The lines come without their line ends, and the last one is the last header line: neither
      // the blank line nor the body may follow it.
      EXPECT_EQ(lines.back(), header.substr(header.rfind("\r\n") + 2));
    } else {
      EXPECT_EQ(message, u"パソコン通信で送受信したメールは表示できません。");
    }

    // EncodeStatusLine writes through a bare pointer, so the buffer needs its full size
    // beforehand.
    std::string status(m_store->GetStatusLineLength(), '\0');
    m_store->EncodeStatusLine(status.data(), record);
    ASSERT_EQ(status.size(), 75u);
    // Decoded from the text alone, so equal fields show that the line carries enough to restore
    // the record.
    MAILADDATA decoded;
    ASSERT_TRUE(DecodeMailStatusLine(decoded, status));
    EXPECT_EQ(decoded.id, record.id);
    EXPECT_EQ(decoded.key, record.key);
    EXPECT_EQ(decoded.kind, record.kind);
    EXPECT_EQ(decoded.internalHeaderLength, record.internalHeaderLength);
    // The seal carries the article's length, which lets a reader of the log compare the two.
    uint64_t sealed = 0;
    EXPECT_EQ(ReadStatusSeal(status, sealed), StatusSeal::Sealed);
    EXPECT_EQ(sealed, record.length);
  }
}

TEST_F(MailArticleReadingTest, DecoderShowsMailNoticeOrSquelch) {
  EXPECT_NE(DisplayText(0).find(u"Body of one"), std::u16string::npos);
  // The piece says number=2 and gives no total, hence "2/?".
  EXPECT_NE(DisplayText(3).find(u"《分割して送られたメールの断片です(2/?、内容受信済)》\r\n"), std::u16string::npos);
  std::u16string fragment = m_store->GetPlaceholderText(Record(3), m_log);
  // The 22 characters run up to and including the comma; what follows tells whether the content
  // was received and is left out of the comparison.
  EXPECT_EQ(fragment.substr(0, 22), u"《分割して送られたメールの断片です(2/?、");
  EXPECT_TRUE(m_store->GetPlaceholderText(Record(0), m_log).empty());
  EXPECT_EQ(DisplayText(4), u"(none)") << "no decoder for the predecessor's mail until the import installs one";

  // Squelch looks for the sender's address anywhere in the text, also
  // inside a longer word, as it is spelt.
  struct SquelchCase {
    const char* name;
    std::u16string_view squelch;
    bool squelched;
  };
  // The article's whole address must occur in the squelch text, not the other way round:
  // "spam@example" is shorter than the address and hits nothing. An empty squelch text must hide
  // nobody.
  constexpr SquelchCase kSquelchCases[] = {
      {"an entry of a list", u"other@example.org, spam@example.com", true},
      {"inside a longer word", u"xspam@example.comx", true},
      {"no separators at all", u"a@b.cspam@example.comd@e.f", true},
      {"another case", u"SPAM@Example.com", false},
      {"only a part of the address", u"spam@example", false},
      {"empty text", u"", false},
  };
  MailDisplaySettings settings;
  for (const SquelchCase& c : kSquelchCases) {
    SCOPED_TRACE(c.name);
    settings.squelch = std::u16string(c.squelch);
    SetMailDisplaySettings(settings);
    EXPECT_EQ(DisplayText(2) == CMailArticleData::kSquelchedText, c.squelched);
  }

  // The export's readable text is the display text.
  std::u16string text;
  EXPECT_TRUE(m_store->GetArticleDisplayText(Record(0), m_log, text));
  EXPECT_NE(text.find(u"Body of one"), std::u16string::npos);
}

TEST_F(MailArticleReadingTest, ArticlePastTheLogsEndIsReportedNotRead) {
  // The last article ends where the log ends; a longer length on an earlier one would run into its
  // neighbour instead.
  MAILADDATA& last = Record(m_store->GetRecordCount() - 1);
  const uint32_t stored = last.length;
  last.length += 5000;
  uint32_t start = 0;
  uint32_t length = 0;
  EXPECT_FALSE(m_store->GetBodyRange(last, m_log, start, length));
  // The range is cut at the log's end: start stays 71,712 and the length comes back as the 78
  // bytes that exist, not 5,078.
  EXPECT_EQ(start + length, stored);
  EXPECT_EQ(DisplayText(m_store->GetRecordCount() - 1), CMailArticleData::kArticlePastLogEnd);
  // The header lies before the log's end, so the title can still be given.
  EXPECT_EQ(m_store->GetTitleText(last, &m_log), u"2024/01/02 03:04 big@example.com\r\nBehind\r\n");

  // A copy, so the store's own record keeps its right offset.
  MAILADDATA beyond = Record(0);
  beyond.textOffset = m_log.GetLength() + 10;
  EXPECT_FALSE(m_store->GetBodyRange(beyond, m_log, start, length));
  EXPECT_EQ(length, 0u);
  CTArticleInfo info;
  // Succeeds with empty fields: a record without readable bytes can still be listed.
  EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, beyond, 0, info, &m_log));
  EXPECT_TRUE(info[CTArticleInfo::kOtherAddress].empty());
}

// Records a damaged index or status line can give: cached internal lengths
// past the article, zero lengths, offsets inside another article.
TEST_F(MailArticleReadingTest, DamagedRecordsStayInsideTheLog) {
  // The values replace those of a good record; offsetShift is added to its offset.
  struct Damage {
    const char* name;
    uint16_t internalHeaderLength;
    uint32_t length;
    uint64_t offsetShift;
  };
  constexpr Damage kDamages[] = {{"internal length past the article", 60000, 200, 0},
                                 {"zero length", 0, 0, 0},
                                 {"inside the article", 0, 50, 7},
                                 {"huge length", 0, 0xFFFFFFFF, 0}};
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.name);
    // The kind decides how the bytes are read, so each damage is tried on more than one path.
    for (uint16_t kind : {uint16_t{MailKind::kMime}, uint16_t{0}, uint16_t{0x30}}) {
      // Copied afresh for each kind, or the offset shifts would add up and lengths cached by one
      // round would reach the next.
      MAILADDATA record = Record(1);
      record.kind = kind;
      record.internalHeaderLength = d.internalHeaderLength;
      record.length = d.length;
      record.textOffset += d.offsetShift;
      uint32_t start = 0;
      uint32_t length = 0;
      (void)m_store->GetBodyRange(record, m_log, start, length);
      // Holds whether or not the call reported success, which is why its result is ignored. For
      // the length 0xFFFFFFFF the range has to be cut back to what the log holds.
      EXPECT_LE(record.textOffset + start + length, m_log.GetLength());
      CTArticleInfo info;
      (void)m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::ReplyTarget, record, 0, info, &m_log);
      (void)m_store->GetTitleText(record, &m_log);
      (void)m_store->GetPlaceholderText(record, m_log);
      std::unique_ptr<CMailTextDecoder> decoder;
      // No text is expected from this or the calls before it; they have to come back without
      // reading out of bounds.
      m_store->GetArticleInfo(record, decoder, true, &m_log, false);
    }
  }
}

// The server state is looked up at the first display and when asked for;
// a mail reserved for download without its content is marked so.
TEST_F(MailArticleReadingTest, ServerStateIsLookedUpAndKept) {
  // Answers "reserved for download" for whatever it is asked, and checks that account and UIDL
  // come from the article's internal lines.
  struct Lookup : ServerMailLookup {
    std::optional<uint32_t> FindServerMail(std::u16string_view account, std::string_view uidl, std::string_view,
                                           uint32_t) override {
      ++calls;
      EXPECT_EQ(account, u"me@example.com");
      EXPECT_EQ(uidl, "u-1");
      return kDownloadReserved;
    }
    // Tells a fresh lookup from an answer kept in the record's flags.
    int calls = 0;
  } lookup;
  // The stub lives on this test's stack, so the previous lookup has to be put back before the test
  // ends.
  ServerMailLookup* previous = SetServerMailLookup(&lookup);
  CTArticleInfo info;
  MAILADDATA& headerOnly = Record(2);
  EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, headerOnly, 0, info, &m_log));
  EXPECT_EQ(info.firstMarker, 1u);
  // The answer is kept in the record together with the bit that says it is valid; that bit is what
  // spares the next call a lookup.
  EXPECT_EQ(headerOnly.flags & (MailFlag::kDownloadReserved | MailFlag::kServerState1 | MailFlag::kDisplayStateValid),
            MailFlag::kDownloadReserved | MailFlag::kDisplayStateValid);
  EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, headerOnly, 0, info, &m_log));
  EXPECT_EQ(lookup.calls, 1) << "known state is not looked up again";
  EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, headerOnly,
                                             CMailArticleData::kRecomputeServerState, info, &m_log));
  EXPECT_EQ(lookup.calls, 2);
  // Drops the kept state. From here the count rises from 2 to 3 for the received mail and stays
  // there for the sent one.
  m_store->InvalidateDisplayInfo();
  MAILADDATA& received = Record(0);
  EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, received, 0, info, &m_log));
  EXPECT_EQ(received.flags & MailFlag::kDownloadReserved, 0u) << "its content is here";
  EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, Record(1), 0, info, &m_log));
  EXPECT_EQ(lookup.calls, 3) << "sent mail is never on a server list";
  SetServerMailLookup(previous);

  // Settled after attachments were deleted: no mark although multipart.
  received.flags = (received.flags | MailFlag::kSecondMarkerValid) & ~MailFlag::kSecondMarker;
  EXPECT_TRUE(m_store->GetAddressDisplayInfo(CMailArticleData::AddressMode::Sender, received, 0, info, &m_log));
  EXPECT_EQ(info.secondMarker, 0u);
}

TEST_F(MailArticleReadingTest, MoveTargetsAndParentRecord) {
  CRoomInfoArray registry;
  (void)registry.GetRoom(1, true);  // this store's room
  (void)registry.GetRoom(3, true);
  (void)registry.GetRoom(4, true);
  // Its id is chosen by the registry, so the tree below uses the value returned.
  const uint32_t temporary = registry.GetTempRoom(true)->id;
  // Set before the second OpenRoom below; m_store was opened without this registry.
  registry.GetRoom(1, false)->threading = 1;
  CRoomInfoArray* previous = SetRoomRegistry(&registry);
  FlatMailboxTree tree({3, temporary, 1, 4});
  // The list starts with a null entry to show that it is replaced, not added to; the loop below
  // would follow that pointer.
  std::vector<CRoomInfo*> rooms{nullptr};
  EXPECT_TRUE(m_store->ListMoveTargets(tree, rooms));
  std::vector<uint32_t> ids;
  for (const CRoomInfo* room : rooms) ids.push_back(room->id);
  // The tree's order is kept, without the temporary room and the store's own room 1.
  EXPECT_EQ(ids, (std::vector<uint32_t>{3, 4}));

  // A room that keeps threads, shown as threads: the order switch has no
  // effect, and parents come from the parent indices.
  auto threaded = OpenRoom();
  // The registry is local to this test. Threading() still answers true afterwards, so the store
  // took the setting over when it was opened.
  SetRoomRegistry(previous);
  ASSERT_TRUE(threaded->Threading());
  const size_t n = threaded->GetRecordCount();
  // The live index, not a copy: the thread data is written into it by hand.
  IndexContents& index = threaded->Index();
  EXPECT_EQ(threaded->GetParentRecord(threaded->GetRecord(1)), nullptr) << "no thread data";
  index.viewMode = kThreadViewMode;
  index.threadOrder.clear();
  // With nine records this gives 8, 7, ... 0. If the switch reversed it, 0 to 8 would come back.
  for (size_t i = 0; i < n; ++i) index.threadOrder.push_back(static_cast<uint32_t>(n - 1 - i));
  index.threadDepth.assign(n, 0);
  index.parentIndex.assign(n, -1);
  index.parentIndex[1] = 0;
  // One past the last record, so following it unchecked would read beyond the records.
  index.parentIndex[2] = static_cast<int32_t>(n);  // out of range: none
  std::vector<uint32_t> order;
  threaded->GetDisplayOrder(CMailArticleData::kReversedOrder, order);
  EXPECT_EQ(order, index.threadOrder);
  EXPECT_EQ(threaded->GetParentRecord(threaded->GetRecord(1)), threaded->GetRecord(0));
  EXPECT_EQ(threaded->GetParentRecord(threaded->GetRecord(2)), nullptr);
  // The same position and id as a record of the threaded store, but another object: membership
  // goes by address.
  EXPECT_EQ(threaded->GetParentRecord(&Record(1)), nullptr) << "a record of another store";
  // The sent mail carries the flag and the received one does not.
  EXPECT_EQ(CMailArticleData::GetRecordKindFlags(Record(1)), 0x10000000u);
  EXPECT_EQ(CMailArticleData::GetRecordKindFlags(Record(0)), 0u);
}

class HugeHeaderTest : public RoomFixture {};

// Uses a room of its own with one article whose header is far larger than what is kept.
TEST_F(HugeHeaderTest, TenMegabyteHeaderIsReadBounded) {
  GeneratedArticle g;
  g.record.id = 1;
  g.record.flags = MailFlag::kContent;
  g.record.kind = MailKind::kMime;
  std::string header = "From: huge@example.com\r\nSubject: huge\r\n";
  // 10 + 990 + 2 = 1,002 bytes; 10,465 of these lines carry the header past 10 MiB. Sender and
  // subject stand before them, so a reader that stops early still finds both.
  const std::string filler = "X-Filler: " + std::string(990, 'f') + "\r\n";
  while (header.size() < 10u << 20) header += filler;
  g.bytes = kInternal + header + "\r\nbody\r\n";
  MakeRoom({g});
  auto store = OpenRoom();
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenTextForRead(log));
  MAILADDATA& record = *store->GetRecord(0);
  std::vector<std::string> lines;
  std::u16string message;
  EXPECT_TRUE(store->GetDisplayText(record, log, lines, message));
  size_t kept = 0;
  // The two bytes are the line end, which the returned lines do not carry.
  for (const std::string& line : lines) kept += line.size() + 2;
  // One line of slack, since the line that reaches the limit may still be kept whole.
  EXPECT_LE(kept, 0x300000u + filler.size()) << "header lines are kept up to 3 MiB";
  // Skips the date and its blank, 16 + 1 characters, because this record is given no date of its
  // own.
  EXPECT_EQ(store->GetTitleText(record, &log).substr(17), u"huge@example.com\r\nhuge\r\n");
}

class UncustomizedDisplayTest : public RoomFixture {};

// Before the mail-window customisation is installed (and with none on
// disk) an HTML-only mail shows its extracted text, not an empty body.
TEST_F(UncustomizedDisplayTest, HtmlOnlyMailShowsItsExtractedText) {
  // Default settings, set explicitly so that the result does not depend on tests run earlier in
  // the same process.
  SetMailDisplaySettings({});
  GeneratedArticle g;
  g.record.id = 1;
  g.record.flags = MailFlag::kContent;
  g.record.kind = MailKind::kMime;
  g.bytes = kInternal +
            "From: html@example.com\r\nSubject: html only\r\nMIME-Version: 1.0\r\n"
            "Content-Type: text/html; charset=UTF-8\r\n\r\n"
            "<html><body><p>Hello <b>extracted</b> world</p></body></html>\r\n";
  MakeRoom({g});
  auto store = OpenRoom();
  CXXFile log(CTArticleData::kTextBlockSize);
  ASSERT_TRUE(store->OpenTextForRead(log));
  std::u16string text;
  ASSERT_TRUE(store->GetArticleDisplayText(*store->GetRecord(0), log, text));
  // The heading tells the reader that the text was taken from HTML; the message prints the whole
  // text when the check fails.
  EXPECT_NE(text.find(u"《↓以下はhtmlのテキストを抽出したものです↓》"), std::u16string::npos) << Utf16ToUtf8(text);
  // The words around the bold tag must stay on one line with single blanks, so removing a tag may
  // not break or join them.
  EXPECT_NE(text.find(u"Hello extracted world"), std::u16string::npos) << Utf16ToUtf8(text);
  EXPECT_EQ(text.find(u"<b>"), std::u16string::npos);
}

}  // namespace
}  // namespace taruvo::test

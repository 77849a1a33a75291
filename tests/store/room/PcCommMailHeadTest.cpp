// The head parser of PC-communication mail over hand-made heads in code page
// 932: each form, the 76-byte floor, keyword continuations, gateway lines,
// forwarding lines, double-byte characters across columns, odd line ends and
// heads cut short.
#include "store/room/PcCommMailHead.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text/Cp932.h"
#include "store/services/WhosWhoNames.h"

namespace taruvo {
namespace {

// Feeds byte strings laid out by column to ParsePcCommHead and compares the address, name, mark,
// title and return address it fills in. Flags and kind, passed along with the text, choose the
// form of head: without kContent a listing, with it a sent mail, a notice (kind 0x4) or, at kind
// 0, a received mail. Columns are counted in code page 932 bytes, so Sjis converts literals before
// Columns places them. One table covers the forms; the smaller tests cover titles left alone,
// gateway names and lines that run past the article.
std::string Sjis(std::u16string_view text) { return Utf16ToCp932(text); }

// A line of fixed columns: text placed at each column, blanks between.
std::string Columns(std::initializer_list<std::pair<size_t, std::string>> fields) {
  std::string line;
  for (const auto& [column, text] : fields) {
    // Padding is added only while the line is short of the column; a field due earlier follows the
    // previous text directly, so nothing is overwritten. FROM at 0 and a dash at 6 give FROM, two
    // blanks and the dash.
    if (line.size() < column) line.append(column - line.size(), ' ');
    line += text;
  }
  return line;
}

constexpr uint32_t kReceived = MailFlag::kContent;
constexpr uint32_t kListing = 0;

struct Case {
  const char* name;
  std::string text;
  // Handed to the parser apart from the text and not always its size. The 76-byte floor is tested
  // on this number: the 91-byte listing fails when given as 75, and nine bytes of short lines pass
  // when given as 76.
  uint32_t recordLength;
  uint32_t flags;
  uint16_t kind;
  PcCommHeadMode mode;
  bool ok;
  std::u16string address;
  std::u16string name_;
  std::string mark;
  std::string title;
  // Set to acct before the parse. One row expects another value, the one whose forwarding line has
  // 14 bytes: a 6-byte label and 8 characters.
  std::u16string returnAddress;
};

std::vector<Case> Cases() {
  const std::string listingLine1 = Columns({{0, "0001"}, {22, " M"}, {26, "\r\n"}});
  const std::string listingLine2 = Columns({{0, "FROM"}, {6, "Yamada Taro"}, {28, "ABC12345"}, {40, "\r\n"}});
  const std::string listingLine3 = "TITLE Hello there  \r\n";
  const std::string listing = listingLine1 + listingLine2 + listingLine3;
  // A dash as the name sends the parser to the address: PCN:jiro yields the name jiro and leaves
  // the address empty.
  const std::string gatewayListing =
      listingLine1 + Columns({{0, "FROM"}, {6, "-"}, {28, "PCN:jiro"}, {40, "\r\n"}}) + listingLine3;
  // Received head: line 1, then c0..c3; c1 has the name at 4 and the address at 22.
  const std::string receivedLine1 = Columns({{0, "MAIL"}, {22, "M "}}) + "\r\n";
  const std::string c0 = "------\r\n";
  const std::string c1 = Columns({{0, "FR"}, {4, "Suzuki Hanako"}, {22, "DEF67890 more"}}) + "\r\n";
  // Four blanks and the 6-byte label put the title at column 10, where the parser reads it.
  const std::string c2 = "    " + Sjis(u"題名：") + "Lunch?\r\n";
  const std::string c3 = "------\r\n";
  const std::string gatewayC1 = Columns({{0, "FR"}, {4, "-"}, {22, "PCN:gateway"}}) + "\r\n";
  // These lines follow the head proper. Sender mode takes the name from From, ReplyTarget takes it
  // from Reply-To, so the same text gives Jiro or Other.
  const std::string gatewayLines = "From: \"Jiro\" <jiro>\r\nReply-To: Other <other>\r\n";
  const std::string sjisName = Sjis(u"山田太郎");  // 8 bytes
  // A double-byte character at bytes 21-22 of line 2 (name field 6-21) and
  // at 21-22 of line 1 (mark field 22-23).
  const std::string straddle1 = Columns({{0, "0001"}, {19, "ab" + Sjis(u"■") + "Z"}}) + "  \r\n";
  // The 15 letters fill bytes 6 to 20, so only the first half of the last character lies in the
  // name field, and it is left out. In the mark field the stray second half at byte 22 goes too,
  // and Z at byte 23 remains.
  const std::string straddle2 = Columns({{0, "FROM"}, {6, "abcdefghijklmno" + Sjis(u"漢")}}) + "\r\n";
  const std::u16string member2 = u"DEF67890@lurabet.invalid";
  // Rules the rows hold the parser to: a lone CR does not end a line, which fails a listing but
  // leaves a received head accepted with empty values. A TO: line ending in a comma goes on in the
  // next line, with two commas expected at the join, while CC: adds nothing to the address.
  // Trailing blanks are cut from a listing's title yet kept in sent and received ones. In the
  // double-byte row five characters fill columns 0 to 9, so the title starts at the sixth.
  return {
      {"listing at 75 bytes", listing, 75, kListing, 0, PcCommHeadMode::Sender, false, u"", u"", "", "", u"acct"},
      {"listing at 76 bytes, short lines", "a\r\nb\r\nc\r\n", 76, kListing, 0, PcCommHeadMode::Sender, true, u"",
       u"", "", "", u"acct"},
      {"listing", listing, static_cast<uint32_t>(listing.size()), kListing, 0, PcCommHeadMode::Sender, true,
       u"ABC12345@lurabet.invalid", u"Yamada Taro", " M", "Hello there", u"acct"},
      {"listing, mail-gateway address keeps its prefix once", gatewayListing,
       static_cast<uint32_t>(gatewayListing.size()), kListing, 0, PcCommHeadMode::Sender, true, u"", u"jiro", " M",
       "Hello there", u"acct"},
      {"listing, lone CRs", "0001\r" + std::string(30, ' ') + "\rx\r", 80, kListing, 0, PcCommHeadMode::Sender,
       false, u"", u"", "", "", u"acct"},
      {"listing cut after two lines", listingLine1 + listingLine2, 80, kListing, 0, PcCommHeadMode::Sender, false,
       u"", u"", "", "", u"acct"},
      {"straddled double-byte characters", straddle1 + straddle2 + "TITLE x\r\n", 80, kListing, 0,
       PcCommHeadMode::Sender, true, u"", u"abcdefghijklmno", "Z", "x", u"acct"},
      {"sent, TO continued after a comma", "Taro Yamada     \r\nTO:ABC12345,\r\nDEF67890\r\nCC:XYZ\r\nSUB:Hello \r\n"
       "body\r\n", 200, kReceived, MailKind::kSent, PcCommHeadMode::Sender, true,
       u"ABC12345@lurabet.invalid,," + member2, u"Taro Yamada", "", "Hello ", u"acct"},
      {"sent, name line only", "Taro", 200, kReceived, MailKind::kSent, PcCommHeadMode::Sender, true, u"", u"Taro",
       "", "", u"acct"},
      {"notice", Columns({{0, sjisName}, {22, "N "}, {25, "Absent until Monday"}}) + "\r\n" + Sjis(u"送信元：") +
       "GHI11111\r\n" + std::string(40, '.'), 100, kReceived, 0x4, PcCommHeadMode::Sender, true,
       u"GHI11111@lurabet.invalid", u"山田太郎", "N", "Absent until Monday", u"acct"},
      {"notice cut after one line", Columns({{0, "X"}, {30, "y"}}) + "\r\n", 100, kReceived, 0x4,
       PcCommHeadMode::Sender, false, u"", u"", "", "", u"acct"},
      {"received", receivedLine1 + c0 + c1 + c2 + c3 + "body\r\n", 200, kReceived, 0, PcCommHeadMode::Sender, true,
       member2, u"Suzuki Hanako", "M", "Lunch?", u"acct"},
      {"received, forwarded (14 bytes)", receivedLine1 + Sjis(u"回送：") + "XYZ98765\r\n" + c0 + c1 + c2 + c3, 200,
       kReceived, 0, PcCommHeadMode::Sender, true, member2, u"Suzuki Hanako", "M", "Lunch?",
       u"XYZ98765@lurabet.invalid"},
      {"received, 13-byte forwarding line dropped", receivedLine1 + Sjis(u"回送：") + "XYZ9876\r\n" + c0 + c1 + c2 +
       c3, 200, kReceived, 0, PcCommHeadMode::Sender, true, member2, u"Suzuki Hanako", "M", "Lunch?", u"acct"},
      // The title is read by column from the third line after the opening,
      // whatever that line holds.
      {"received, subject form: name at 6, address at 24, title at 12",
       receivedLine1 + c0 + Columns({{0, "FR"}, {6, "Kato Ichiro"}, {24, "JKL22222"}}) + "\r\n" + "      " +
           Sjis(u"題名：") + "Tea? \r\n" + c3,
       200, kReceived, 0, PcCommHeadMode::Sender, true, u"JKL22222@lurabet.invalid", u"Kato Ichiro", "M", "Tea? ",
       u"acct"},
      {"received, a copy line in the title place",
       Columns({{0, "MAIL"}, {22, "M "}, {25, "Listed title"}}) + "\r\n" + c0 + c1 +
           Columns({{4, Sjis(u"同報：")}, {10, "GHI11111"}}) + "\r\n" + c3 + "\r\nbody\r\n",
       200, kReceived, 0, PcCommHeadMode::Sender, true, member2, u"Suzuki Hanako", "M", "GHI11111", u"acct"},
      {"received, columns count bytes of double-byte text",
       receivedLine1 + c1 + "\r\n" + Sjis(u"本文の一行目です。") + "\r\n" + Sjis(u"本文の二行目です。") + "\r\n", 200,
       kReceived, 0, PcCommHeadMode::Sender, true, u"", u"", "M", Sjis(u"目です。"), u"acct"},
      {"gateway, Reply-To ignored for the sender", receivedLine1 + c0 + gatewayC1 + c2 + c3 + gatewayLines, 300,
       kReceived, 0, PcCommHeadMode::Sender, true, u"", u"Jiro", "M", "Lunch?", u"acct"},
      {"gateway, Reply-To wins for a reply", receivedLine1 + c0 + gatewayC1 + c2 + c3 + gatewayLines, 300,
       kReceived, 0, PcCommHeadMode::ReplyTarget, true, u"", u"Other", "M", "Lunch?", u"acct"},
      {"received, lone CRs", "MAIL\r------\rFR  Suzuki\r", 200, kReceived, 0, PcCommHeadMode::Sender, true, u"", u"",
       "", "", u"acct"},
      {"received cut after two lines", receivedLine1 + c0 + c1, 200, kReceived, 0, PcCommHeadMode::Sender, true, u"",
       u"", "M", "", u"acct"},
      {"empty text", "", 200, kReceived, 0, PcCommHeadMode::Sender, true, u"", u"", "", "", u"acct"},
  };
}

TEST(PcCommMailHeadTest, FormsColumnsAndLimits) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    PcCommHead head;
    head.returnAddress = u"acct";
    // A refused head must give no values: the listing cut after two lines does hold a sender, but
    // its row expects an empty name and address.
    EXPECT_EQ(ParsePcCommHead(c.text, c.recordLength, c.flags, c.kind, c.mode, head), c.ok);
    EXPECT_EQ(head.address, c.address);
    EXPECT_EQ(head.name, c.name_);
    EXPECT_EQ(head.mark, c.mark);
    EXPECT_EQ(head.title, c.title);
    EXPECT_EQ(head.returnAddress, c.returnAddress);
  }
}

// Where the head's title place is missing or too short, the title is left
// as the caller set it (the listing line's, for the title row).
TEST(PcCommMailHeadTest, AMissingTitlePlaceLeavesTheTitleAsSet) {
  const std::string line1 = Columns({{0, "MAIL"}, {22, "M "}}) + "\r\n";
  const std::string c1 = Columns({{0, "FR"}, {4, "Suzuki Hanako"}, {22, "DEF67890"}}) + "\r\n";
  const struct {
    const char* name;
    std::string text;
    uint32_t flags;
    uint16_t kind;
    // The 10-byte line ends just where the title would begin, at column 10, so nothing is read and
    // the old title stays. The notice is the exception: its title is cleared.
    std::string title;
  } cases[] = {
      {"received, three head lines", line1 + "------\r\n" + c1 + "short\r\n", kReceived, 0, "as set"},
      {"received, a third head line of 10 bytes", line1 + "------\r\n" + c1 + "0123456789\r\n------\r\n",
       kReceived, 0, "as set"},
      {"sent without SUB:", "Taro Yamada     \r\nTO:ABC12345\r\n", kReceived, MailKind::kSent, "as set"},
      {"listing with a short third line", line1 + c1 + "TITL\r\n" + std::string(80, ' '), kListing, 0, "as set"},
      {"notice with a short first line: cleared", "N\r\nx\r\n" + std::string(80, ' '), kReceived, 0x4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PcCommHead head;
    // A marker text tells a title left alone from one set to empty, which a default-built head
    // could not.
    head.title = "as set";
    EXPECT_TRUE(ParsePcCommHead(c.text, 200, c.flags, c.kind, PcCommHeadMode::Sender, head));
    EXPECT_EQ(head.title, c.title);
  }
}

// The address book is asked for a gateway sender's name only with the
// address in its Internet form.
TEST(PcCommMailHeadTest, GatewayNameAskedOfTheAddressBook) {
  // Records the address it was asked for and answers with a name that occurs nowhere in the mail
  // text, so that name can only have come from here.
  struct Book : WhosWhoNames {
    std::u16string LookupName(std::u16string_view address) override {
      asked = address;
      return u"Book Name";
    }
    void FillNames(std::vector<ADDRESS_NAME>&, bool) override {}
    std::u16string asked;
  } book;
  // SetWhosWhoNames returns the book installed before. It has to be put back before this local one
  // goes out of scope, or later lookups would reach a dead object.
  WhosWhoNames* previous = SetWhosWhoNames(&book);
  const std::string text = Columns({{0, "0001"}, {22, "  "}}) + "\r\n" +
                           Columns({{0, "FROM"}, {6, "INTERNET"}, {28, "someone@example.com"}}) + "\r\nTITLE t\r\n";
  PcCommHead head;
  EXPECT_TRUE(ParsePcCommHead(text, 100, 0, 0, PcCommHeadMode::Sender, head));
  SetWhosWhoNames(previous);
  EXPECT_EQ(book.asked, u"someone@example.com");
  EXPECT_EQ(head.name, u"Book Name");
  EXPECT_EQ(head.address, u"someone@example.com");
}

// The name of a gateway-named head comes from its address only behind the
// Internet-gateway prefix as written, in capitals.
TEST(PcCommMailHeadTest, TheInternetGatewayPrefixIsMatchedWithCase) {
  const struct {
    const char* address;
    // With the prefix in capitals the name is what follows it, bob; in small letters the prefix is
    // not recognised and the INTERNET of the name field stays.
    std::u16string name;
  } kCases[] = {
      {"INET:bob", u"bob"},
      {"inet:bob", u"INTERNET"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.address);
    const std::string text = Columns({{0, "MAIL"}, {22, "M "}}) + "\r\n------\r\n" +
                             Columns({{0, "FR"}, {4, "INTERNET"}, {22, c.address}}) + "\r\n    " + Sjis(u"題名：") +
                             "t\r\n------\r\n";
    PcCommHead head;
    ASSERT_TRUE(ParsePcCommHead(text, 200, kReceived, 0, PcCommHeadMode::Sender, head));
    EXPECT_EQ(head.name, c.name);
  }
}

// A listing or notice head whose line runs past the article's end (into the
// next article of the log) gives no values; where the log ends with the
// article, or the line ends inside it, the head reads. The other forms read
// such a line up to the article's end.
TEST(PcCommMailHeadTest, AFixedHeadLineRunningPastTheArticleFails) {
  const std::string listing = Columns({{0, "0001"}, {22, " M"}}) + "\r\n" +
                              Columns({{0, "FROM"}, {6, "Yamada Taro"}, {28, "ABC12345"}}) + "\r\n" +
                              "TITLE Hello there" + std::string(60, ' ');
  // 31 bytes of text and 60 blanks make 91, which keeps the notice clear of the 76-byte floor.
  const std::string notice = Columns({{0, "Name"}, {22, "N "}, {25, "Absent"}}) + std::string(60, ' ');
  struct Case {
    const char* name;
    std::string text;
    uint32_t flags;
    uint16_t kind;
    // Whether the log holds bytes after the article. It matters for a line without an end inside
    // the article: the same listing fails with true and passes with false.
    bool logGoesOn;
    bool ok;
  };
  const Case kCases[] = {
      {"listing, last line runs on", listing, kListing, 0, true, false},
      {"listing, log ends with the article", listing, kListing, 0, false, true},
      {"listing, last line ends in the article", listing + "\r\n", kListing, 0, true, true},
      {"notice, first line runs on", notice, kReceived, 0x4, true, false},
      {"notice, second line runs on", notice + "\r\nx", kReceived, 0x4, true, false},
      {"notice, lines end in the article", notice + "\r\nx\r\n", kReceived, 0x4, true, true},
      {"received, line runs on: read to the end", notice, kReceived, 0, true, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PcCommHead head;
    EXPECT_EQ(ParsePcCommHead(c.text, static_cast<uint32_t>(c.text.size()), c.flags, c.kind, PcCommHeadMode::Sender,
                              head, c.logGoesOn),
              c.ok);
  }
}

}  // namespace
}  // namespace taruvo

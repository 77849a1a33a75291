/*
 * Exercises the two-step use of CMailSplitter: Split cuts a mail file at line starts into
 * message/partial pieces under a size limit, and WritePiece then writes one piece, chosen by its
 * zero-based index, under an id of its own. The tests build mails byte by byte in temporary
 * directories, so the expected piece counts follow from header estimates and line lengths. They
 * compare piece files with hand-written text, join the bodies again to check that nothing is lost,
 * and probe the limits on either side. Refused splits must leave a piece count of zero, and
 * failures are checked by their exact message where the wording matters.
 */
#include "codec/outgoing/CMailSplitter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/outcome/Outcome.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// The message of a failed outcome; empty for success.
std::u16string FailureText(const Outcome& outcome) { return outcome ? std::u16string() : outcome.Error().Message(); }

namespace fs = std::filesystem;

// The body is two lines of 10 bytes each, CR LF included, so one line more or less in a piece
// shifts the needed size by exactly 10. Changing any header line here changes the byte counts the
// tests below depend on.
const char kSmallMail[] =
    "Message-ID: <a@b>\r\n"
    "From: me@example.jp\r\n"
    "To: you@example.jp\r\n"
    "Subject: Hello\r\n"
    "Date: Mon, 1 Jan 2024 00:00:00 +0900\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "Content-Transfer-Encoding: 7bit\r\n"
    "X-Mailer: Taruvo 2.10\r\n"
    "\r\n"
    "line one\r\n"
    "line two\r\n";

// Written out by hand from the piece layout: enclosing header, the inner
// header in the first piece only, then the body bytes from a line start.
const char kSmallPiece1[] =
    "From: me@example.jp\r\n"
    "To: you@example.jp\r\n"
    "Date: Mon, 1 Jan 2024 00:00:00 +0900\r\n"
    "Message-ID: <p-1@b>\r\n"
    "Subject: Hello\r\n"
    "\t[1/2]\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: message/partial;\r\n"
    "\tid=\"<p@b>\";\r\n"
    "\tnumber=1; total=2\r\n"
    "X-Mailer: Taruvo 2.10\r\n"
    "\r\n"
    "Message-ID: <a@b>\r\n"
    "Subject: Hello\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: text/plain; charset=us-ascii\r\n"
    "Content-Transfer-Encoding: 7bit\r\n"
    "\r\n"
    "line one\r\n";

// Differs from the first piece's enclosing header only in the Message-ID and the two piece
// numbers. The body follows the first blank line directly, because the inner header is not
// repeated.
const char kSmallPiece2[] =
    "From: me@example.jp\r\n"
    "To: you@example.jp\r\n"
    "Date: Mon, 1 Jan 2024 00:00:00 +0900\r\n"
    "Message-ID: <p-2@b>\r\n"
    "Subject: Hello\r\n"
    "\t[2/2]\r\n"
    "MIME-Version: 1.0\r\n"
    "Content-Type: message/partial;\r\n"
    "\tid=\"<p@b>\";\r\n"
    "\tnumber=2; total=2\r\n"
    "X-Mailer: Taruvo 2.10\r\n"
    "\r\n"
    "line two\r\n";

TEST(CMailSplitterTest, SmallMailGivesTheExactPieces) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "mail", kSmallMail);
  CMailSplitter splitter;
  // 430 bytes hold the first piece's header estimate and "line one" but not "line two".
  ASSERT_TRUE(splitter.Split(dir / "mail", 430, "<p@b>"));
  // The first piece needs 413 + 10 = 423 bytes with one line and 433 with both, so a maximum of
  // 430 falls between them and forces a second piece.
  ASSERT_EQ(splitter.PieceCount(), 2u);
  // Pieces may be written in any order and again.
  ASSERT_TRUE(splitter.WritePiece(1, dir / "piece", "<p-2@b>"));
  EXPECT_EQ(test::ReadFileBytes(dir / "piece"), kSmallPiece2);
  ASSERT_TRUE(splitter.WritePiece(0, dir / "piece", "<p-1@b>"));
  EXPECT_EQ(test::ReadFileBytes(dir / "piece"), kSmallPiece1);
  // The same path is reused on purpose: the second piece is shorter than the first, so bytes left
  // over from the previous write would show up in this comparison.
  ASSERT_TRUE(splitter.WritePiece(1, dir / "piece", "<p-2@b>"));
  EXPECT_EQ(test::ReadFileBytes(dir / "piece"), kSmallPiece2);
}

// The header estimate counts the id as given: for kSmallMail and "<p@b>"
// the enclosing header is 280 bytes and the first piece's 413, so 423 bytes
// hold "line one" in the first piece, 433 the whole body.
TEST(CMailSplitterTest, TheHeaderEstimateDecidesWhereThePiecesStart) {
  // Each pair of neighbours sits one byte either side of a limit: 413 + 10 = 423 and 413 + 20 =
  // 433. A count of 0 stands for a refused split.
  const std::pair<int32_t, size_t> cases[] = {{422, 0}, {423, 2}, {432, 2}, {433, 1}};
  for (const auto& [max, pieces] : cases) {
    SCOPED_TRACE(max);
    test::TempDir dir;
    test::WriteFileBytes(dir / "mail", kSmallMail);
    CMailSplitter splitter;
    const Outcome split = splitter.Split(dir / "mail", max, "<p@b>");
    EXPECT_EQ(static_cast<bool>(split), pieces != 0);
    EXPECT_EQ(splitter.PieceCount(), pieces);
  }
}

// Cuts after the first blank line, which ends the enclosing header even in a first piece, where a
// second blank line ends the inner one. The piece must contain a blank line: the search result is
// used unchecked.
std::string HeaderOf(const std::string& piece) { return piece.substr(0, piece.find("\r\n\r\n") + 4); }
std::string BodyOf(const std::string& piece) { return piece.substr(piece.find("\r\n\r\n") + 4); }

TEST(CMailSplitterTest, LargeMailSplitsIntoThreePiecesWithinTheMaximum) {
  test::TempDir dir;
  // To and Subject are folded over two lines, so the copied fields must bring their continuation
  // lines along.
  const std::string header =
      "Message-ID: <orig@example.jp>\r\n"
      "From: me@example.jp\r\n"
      "To: you@example.jp,\r\n"
      "\tthird@example.jp\r\n"
      "Cc: cc@example.jp\r\n"
      "Subject: =?iso-2022-jp?B?GyRCJUYlOSVIGyhK?=\r\n"
      "\t=?iso-2022-jp?B?GyRCJUYlOSVIGyhK?=\r\n"
      "Date: Mon, 1 Jan 2024 00:00:00 +0900\r\n"
      "In-Reply-To: <x@y>\r\n"
      "References: <x@y>\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=UTF-8\r\n"
      "Content-Transfer-Encoding: BASE64\r\n"
      "X-Mailer: Taruvo 2.10\r\n"
      "\r\n";
  std::string body;
  for (int i = 0; body.size() < 250 * 1024; ++i) {
    // The letter changes from line to line, so a lost, doubled or swapped line shows when the
    // bodies are joined. With CR LF a line is 78 bytes, and the loop stops at 3283 lines, or
    // 256,074 bytes.
    std::string line(76, static_cast<char>('A' + i % 26));
    body += line + "\r\n";
  }
  test::WriteFileBytes(dir / "mail", header + body);
  CMailSplitter splitter;
  ASSERT_TRUE(splitter.Split(dir / "mail", 100 * 1024, "<part@example.jp>"));
  // Two pieces could hold at most 2 * 102,400 = 204,800 bytes, less than the body alone, so three
  // is the smallest possible count.
  ASSERT_EQ(splitter.PieceCount(), 3u);

  std::string joined;
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const fs::path path = dir / ("piece" + std::to_string(i));
    ASSERT_TRUE(splitter.WritePiece(i, path, "<id-" + std::to_string(i + 1) + "@example.jp>"));
    const std::string piece = test::ReadFileBytes(path);
    EXPECT_LE(piece.size(), 100u * 1024u);
    const std::string outer = HeaderOf(piece);
    // The order is part of the check: address, date and reference fields keep the mail's order,
    // then come the new Message-ID, the Subject with its counter on a further folded line, and the
    // partial type. X-Mailer goes last, and the original Message-ID and content fields are absent
    // here.
    const std::string expectedOuter =
        "From: me@example.jp\r\n"
        "To: you@example.jp,\r\n"
        "\tthird@example.jp\r\n"
        "Cc: cc@example.jp\r\n"
        "Date: Mon, 1 Jan 2024 00:00:00 +0900\r\n"
        "In-Reply-To: <x@y>\r\n"
        "References: <x@y>\r\n"
        "Message-ID: <id-" + std::to_string(i + 1) + "@example.jp>\r\n"
        "Subject: =?iso-2022-jp?B?GyRCJUYlOSVIGyhK?=\r\n"
        "\t=?iso-2022-jp?B?GyRCJUYlOSVIGyhK?=\r\n"
        "\t[" + std::to_string(i + 1) + "/3]\r\n"
        "MIME-Version: 1.0\r\n"
        "Content-Type: message/partial;\r\n"
        "\tid=\"<part@example.jp>\";\r\n"
        "\tnumber=" + std::to_string(i + 1) + "; total=3\r\n"
        "X-Mailer: Taruvo 2.10\r\n"
        "\r\n";
    EXPECT_EQ(outer, expectedOuter);
    std::string rest = BodyOf(piece);
    if (i == 0) {
      const std::string inner =
          "Message-ID: <orig@example.jp>\r\n"
          "Subject: =?iso-2022-jp?B?GyRCJUYlOSVIGyhK?=\r\n"
          "\t=?iso-2022-jp?B?GyRCJUYlOSVIGyhK?=\r\n"
          "MIME-Version: 1.0\r\n"
          "Content-Type: text/plain; charset=UTF-8\r\n"
          "Content-Transfer-Encoding: BASE64\r\n"
          "\r\n";
      // Stops the test on a mismatch, since the next step strips the inner header by its length
      // alone.
      ASSERT_EQ(rest.substr(0, inner.size()), inner);
      rest = rest.substr(inner.size());
    }
    // Every piece's body starts at the start of a line.
    ASSERT_FALSE(rest.empty());
    // Catches a cut between CR and LF, which would leave the LF at the front of this piece. The
    // next check looks at the other side of the cut: all that came before must end in a full CR
    // LF.
    EXPECT_NE(rest[0], '\n');
    EXPECT_TRUE(joined.empty() || joined.ends_with("\r\n"));
    joined += rest;
  }
  // Only the enclosing and inner headers were removed, so equality shows that the pieces carry
  // each body byte once and in order.
  EXPECT_EQ(joined, body);
}

TEST(CMailSplitterTest, MailWithoutSubjectGetsASubjectOfItsOwn) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "mail",
                       "Message-ID: <a@b>\r\nFrom: me@example.jp\r\nTo: you@example.jp\r\n"
                       "MIME-Version: 1.0\r\n\r\n" + std::string(300, 'x') + "\r\n" + std::string(300, 'y') + "\r\n");
  CMailSplitter splitter;
  // The two body lines take 604 bytes, leaving 196 for the headers of a single piece, which is too
  // little; one line of 302 bytes fits easily.
  ASSERT_TRUE(splitter.Split(dir / "mail", 800, "<p@b>"));
  ASSERT_EQ(splitter.PieceCount(), 2u);
  ASSERT_TRUE(splitter.WritePiece(1, dir / "piece", "<p-2@b>"));
  const std::string piece = test::ReadFileBytes(dir / "piece");
  // With no subject to extend, the counter is the whole value on the Subject line itself instead
  // of a folded line after it.
  EXPECT_NE(piece.find("Message-ID: <p-2@b>\r\nSubject: [2/2]\r\nMIME-Version: 1.0\r\n"), std::string::npos) << piece;
  EXPECT_LE(piece.size(), 800u);
}

TEST(CMailSplitterTest, AFirstLineThatFitsNoPieceIsAnError) {
  struct Case {
    const char* name;
    std::string body;
    int32_t max;
  };
  const Case kCases[] = {
      {"first line too long for the first piece", std::string(2000, 'a') + "\r\n", 1000},
      {"maximum below the header and its first line", "short\r\n", 100},
      {"no maximum", "short\r\n", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    test::WriteFileBytes(dir / "mail", "From: a@b\r\nSubject: s\r\n\r\n" + c.body);
    CMailSplitter splitter;
    // All three causes give the same message. In the second case the limit of 100 is already below
    // the 199 bytes estimated for the first piece's header.
    EXPECT_EQ(FailureText(splitter.Split(dir / "mail", c.max, "<p@b>")),
              u"分割サイズが小さすぎるためメールを分割できません。\r\n");
    EXPECT_EQ(splitter.PieceCount(), 0u);
    // After a refused split there is no piece 0 to write, and the attempt must not leave an empty
    // file behind.
    EXPECT_FALSE(splitter.WritePiece(0, dir / "piece", "<p-1@b>"));
    EXPECT_FALSE(fs::exists(dir / "piece"));
  }
}

// A later line too long for a piece is never cut: it becomes a piece of its
// own, larger than the maximum, and the lines after it start the next one.
// The enclosing header of "From: a@b", "Subject: s" and "<p@b>" is 185
// bytes, the first piece's 199.
TEST(CMailSplitterTest, ALaterLineTooLongForAPieceIsAPieceOfItsOwn) {
  test::TempDir dir;
  const std::string longLine = std::string(5000, 'b') + "\r\n";
  const std::string body = "short\r\n" + longLine + "short\r\n";
  test::WriteFileBytes(dir / "mail", "From: a@b\r\nSubject: s\r\n\r\n" + body);
  CMailSplitter splitter;
  // The first piece takes 199 + 7 = 206 bytes; adding the 5002-byte line would pass 1024, so that
  // line starts the second piece. It exceeds the limit even alone there, and the next line moves
  // on to the third.
  ASSERT_TRUE(splitter.Split(dir / "mail", 1024, "<p@b>"));
  ASSERT_EQ(splitter.PieceCount(), 3u);
  const std::string bodies[] = {"short\r\n", longLine, "short\r\n"};
  const std::string enclosing = "From: a@b\r\nMessage-ID: <p-2@b>\r\nSubject: s\r\n\t[2/3]\r\nMIME-Version: 1.0\r\n"
                                "Content-Type: message/partial;\r\n\tid=\"<p@b>\";\r\n\tnumber=2; total=3\r\n\r\n";
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const std::string id = "<p-" + std::to_string(i + 1) + "@b>";
    ASSERT_TRUE(splitter.WritePiece(i, dir / "piece", id));
    const std::string piece = test::ReadFileBytes(dir / "piece");
    EXPECT_TRUE(piece.ends_with(bodies[i])) << piece.substr(0, 400);
    // The oversized piece is compared whole, proving that the long line is neither cut nor joined
    // by a neighbour; the size limit is asserted only for the other two.
    if (i == 1) EXPECT_EQ(piece, enclosing + longLine);
    else EXPECT_LE(piece.size(), 1024u);
  }
}

// A mail without a body line has no line to measure: its header alone may
// be larger than a piece, and it is one piece of itself.
TEST(CMailSplitterTest, AMailWithoutABodyLineIsOnePieceWhateverItsHeader) {
  // The second mail ends without the blank line that closes a header, yet its piece must still end
  // with one. The limit of 100 is below the 199 bytes estimated for the header, and here that is
  // no error.
  for (const char* mail : {"From: a@b\r\nSubject: s\r\n\r\n", "From: a@b\r\nSubject: s\r\n"}) {
    SCOPED_TRACE(mail);
    test::TempDir dir;
    test::WriteFileBytes(dir / "mail", mail);
    CMailSplitter splitter;
    ASSERT_TRUE(splitter.Split(dir / "mail", 100, "<p@b>"));
    ASSERT_EQ(splitter.PieceCount(), 1u);
    ASSERT_TRUE(splitter.WritePiece(0, dir / "piece", "<p-1@b>"));
    const std::string piece = test::ReadFileBytes(dir / "piece");
    EXPECT_NE(piece.find("\tnumber=1; total=1\r\n"), std::string::npos) << piece;
    EXPECT_TRUE(piece.ends_with("Subject: s\r\n\r\n")) << piece;
  }
}

// Up to 99,999 pieces, the most a receiver that names its piece files by a
// five-digit number can join; one more is refused. A piece of 215 bytes
// holds the first piece's header (199) and one line, or the enclosing
// header (185) and one line, so each line is a piece.
TEST(CMailSplitterTest, TooManyPiecesAreRefused) {
  struct Case {
    int lines;
    bool split;
  };
  // A line is 16 bytes: 199 + 16 = 215 just fits the first piece, while two lines in a later one
  // would need 185 + 32 = 217.
  for (const Case c : {Case{99999, true}, Case{100000, false}}) {
    SCOPED_TRACE(c.lines);
    test::TempDir dir;
    std::string body;
    body.reserve(static_cast<size_t>(c.lines) * 16);
    for (int i = 0; i < c.lines; ++i) body += "zzzzzzzzzzzzzz\r\n";
    test::WriteFileBytes(dir / "mail", "From: a@b\r\nSubject: s\r\n\r\n" + body);
    CMailSplitter splitter;
    const Outcome split = splitter.Split(dir / "mail", 215, "<p@b>");
    if (c.split) {
      ASSERT_TRUE(split) << Utf16ToUtf8(FailureText(split));
      EXPECT_EQ(splitter.PieceCount(), static_cast<size_t>(c.lines));
    } else {
      EXPECT_EQ(FailureText(split), u"分割数が多すぎるためメールを分割できません。\r\n");
      EXPECT_EQ(splitter.PieceCount(), 0u);
    }
  }
}

TEST(CMailSplitterTest, FilesThatCannotBeOpenedNameTheirPath) {
  test::TempDir dir;
  CMailSplitter splitter;
  EXPECT_EQ(FailureText(splitter.Split(dir / "missing", 1000, "<p@b>")),
            (dir / "missing").u16string() + u" ファイルを開けません。\r\n");

  test::WriteFileBytes(dir / "mail", "From: a@b\r\nSubject: s\r\n\r\nbody\r\n");
  ASSERT_TRUE(splitter.Split(dir / "mail", 1000, "<p@b>"));
  // The parent in this path is a regular file, so the open fails whatever rights the user running
  // the test has.
  EXPECT_EQ(FailureText(splitter.WritePiece(0, dir / "mail" / "piece", "<p-1@b>")),
            (dir / "mail" / "piece").u16string() + u" ファイルを開けません。\r\n");
}

TEST(CMailSplitterTest, IdentifiersWithControlCharactersAreRefused) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "mail", "From: a@b\r\nSubject: s\r\n\r\nbody\r\n");
  CMailSplitter splitter;
  // The CR LF would end the header line holding the id and turn the rest into a Bcc field of the
  // piece.
  EXPECT_EQ(FailureText(splitter.Split(dir / "mail", 1000, "<p@b>\r\nBcc: x@y")),
            u"メッセージIDに使えない文字があります。\r\n");
  ASSERT_TRUE(splitter.Split(dir / "mail", 1000, "<p@b>"));
  // The explicit length of 8 keeps the trailing NUL in the view; built from the bare literal, it
  // would end before the NUL and hold a valid id.
  EXPECT_FALSE(splitter.WritePiece(0, dir / "piece", std::string_view("<p-1@b>\0", 8)));
  EXPECT_FALSE(fs::exists(dir / "piece"));
  // The id is valid here, so the refusal comes from the index: the short body makes a single
  // piece, and only index 0 exists.
  EXPECT_FALSE(splitter.WritePiece(1, dir / "piece", "<p-2@b>"));
}

TEST(CMailSplitterTest, QuotesInTheIdAreEscaped) {
  test::TempDir dir;
  test::WriteFileBytes(dir / "mail", "From: a@b\r\nSubject: s\r\n\r\nbody\r\n");
  CMailSplitter splitter;
  ASSERT_TRUE(splitter.Split(dir / "mail", 1000, "<\"a\\b\"@c>"));
  ASSERT_TRUE(splitter.WritePiece(0, dir / "piece", "<x@c>"));
  // The id is <"a\b"@c>. Inside the quoted id parameter each quote and backslash gets a backslash
  // before it, as otherwise the first inner quote would end the value early.
  EXPECT_NE(test::ReadFileBytes(dir / "piece").find("\tid=\"<\\\"a\\\\b\\\"@c>\";\r\n"), std::string::npos);
}

}  // namespace
}  // namespace taruvo

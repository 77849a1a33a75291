/*
 * Checks how a Message-ID is put together: MakeMessageIdParts fills a local part and a domain, and
 * FormatMessageId joins them in angle brackets. An identifier supplied by the user replaces the
 * generated local part, and the domain too if it has one. Otherwise the domain comes from the
 * sender address and the local part must be unique, even between threads.
 */
#include "codec/outgoing/MessageId.h"

#include <gtest/gtest.h>

#include <mutex>
#include <regex>
#include <set>
#include <thread>
#include <vector>

namespace taruvo {
namespace {

TEST(MessageIdTest, DigitsAndLetters) {
  EXPECT_EQ(FormatLetters4(0), "GGGG");
  EXPECT_EQ(FormatLetters4(0xFFFF), "ZZZZ");
  // One letter for each hex digit, highest first, from the 16 letters GHJKLMNPQRSTVWXZ: 1, 2, 3, 4
  // give H, J, K, L.
  EXPECT_EQ(FormatLetters4(0x1234), "HJKL");
  EXPECT_EQ(FormatHex4(0xAB), "00ab");
  EXPECT_EQ(FormatHex4(0xF00D), "f00d");
}

TEST(MessageIdTest, DomainAndUserIdentifier) {
  struct Case {
    const char* name;
    std::u16string_view sender;
    std::string_view user;
    std::string_view local;  // empty: generated
    std::string_view domain;
  };
  // The sender's first at sign becomes a dot, or vanishes at either end of the address, and later
  // ones stay. User identifiers lose their outer blanks and brackets before they are split; if
  // nothing is left, a local part is generated.
  const Case kCases[] = {
      {"user at domain", u"u@d", "", "", "u.d"},
      {"leading at sign", u"@d", "", "", "d"},
      {"trailing at sign", u"u@", "", "", "u"},
      {"no at sign", u"postmaster", "", "", "postmaster"},
      {"second at sign stays", u"a@b@c", "", "", "a.b@c"},
      {"user id in brackets with blanks", u"u@d", "  <abc@host>  ", "abc", "host"},
      {"user id without at sign keeps sender domain", u"u@d", "abc", "abc", "u.d"},
      {"user id blanks inside brackets", u"u@d", "< abc@host >", "abc", "host"},
      {"full-width blank trimmed", u"u@d", "\x81\x40<x@y>\x81\x40", "x", "y"},
      {"only brackets is no identifier", u"u@d", "<>", "", "u.d"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    MessageIdParts parts;
    MakeMessageIdParts(parts, c.sender, u"mail.example.jp", c.user, u"/home/me/Taruvo");
    EXPECT_EQ(parts.domain, c.domain);
    if (c.local.empty()) {
      // Three groups and two dots: 8 + 1 + 12 + 1 + 8 = 30.
      EXPECT_EQ(parts.localPart.size(), 30u);
    } else {
      EXPECT_EQ(parts.localPart, c.local);
    }
  }
}

TEST(MessageIdTest, GeneratedLocalPartHasItsShape) {
  MessageIdParts parts;
  MakeMessageIdParts(parts, u"me@example.jp", u"mail.example.jp", "", u"/data");
  const std::regex shape("[G-HJ-NP-TVWXZ]{4}[0-9a-f]{4}\\.[G-HJ-NP-TVWXZ]{4}[0-9a-f]{8}\\.[G-HJ-NP-TVWXZ]{4}[0-9a-f]{4}");
  EXPECT_TRUE(std::regex_match(parts.localPart, shape)) << parts.localPart;
  // The first group is a checksum of host, computer and data folder: it
  // stays for one installation and changes with the data folder.
  MessageIdParts again, elsewhere;
  MakeMessageIdParts(again, u"me@example.jp", u"mail.example.jp", "", u"/data");
  MakeMessageIdParts(elsewhere, u"me@example.jp", u"mail.example.jp", "", u"/other");
  EXPECT_EQ(again.localPart.substr(0, 8), parts.localPart.substr(0, 8));
  EXPECT_NE(elsewhere.localPart.substr(0, 8), parts.localPart.substr(0, 8));
}

TEST(MessageIdTest, FormatWithAndWithoutPieceNumber) {
  const MessageIdParts parts{"abc", "host"};
  // Piece number 0 means no suffix.
  EXPECT_EQ(FormatMessageId(parts, 0), "<abc@host>");
  EXPECT_EQ(FormatMessageId(parts, 3), "<abc-3@host>");
  EXPECT_EQ(FormatMessageId(parts, 12345), "<abc-12345@host>");
}

TEST(MessageIdTest, IdentifiersMadeAtOnceOnManyThreadsDiffer) {
  std::mutex lock;
  std::set<std::string> ids;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // All threads pass the same arguments, so only the generated part can tell the identifiers
    // apart. Each collects its own in a local vector and takes the lock after its loop; locking
    // inside the loop would space the calls out and weaken the test.
    threads.emplace_back([&] {
      std::vector<std::string> mine;
      for (int i = 0; i < 500; ++i) {
        MessageIdParts parts;
        MakeMessageIdParts(parts, u"me@example.jp", u"mail.example.jp", "", u"/data");
        mine.push_back(FormatMessageId(parts, 0));
      }
      std::lock_guard guard(lock);
      ids.insert(mine.begin(), mine.end());
    });
  }
  // Joining first makes it fine to read the set without the lock. A duplicate would leave it short
  // of 4000.
  for (auto& t : threads) t.join();
  EXPECT_EQ(ids.size(), 8u * 500u);
}

}  // namespace
}  // namespace taruvo

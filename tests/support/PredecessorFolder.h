// A whole data folder of the predecessor program for the import tests and
// the program's run under Xvfb: SETTING.DAT with a scrambled UserInfo and
// LastRunVersion=3.05, EXCL.DAT, MBDB.DAT listing two mailboxes, and their
// indexes and Shift_JIS text logs (Japanese text, a uuencoded attachment,
// and the kinds the import leaves out).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo::test {

// The older scrambled form of a settings value: each byte XORed with a
// fixed key, chained, and written as two letters.
std::string ScrambledSettingBytes(std::string_view plain);

// The decoded UserInfo of the fixture: 4 bytes, then CR-ended fields whose
// 3rd, 5th and 7th are the member ids ("abc12345", full-width "ＤＥＦ６７８９０",
// and "12ab3456", which is none); the 4th is a password.
std::string PredecessorUserInfo();
inline constexpr std::string_view kFixturePassword = "hunter2-secret";

// The member ids the wizard reads from the fixture.
inline constexpr std::u16string_view kFixtureMemberA = u"ABC12345";
inline constexpr std::u16string_view kFixtureMemberB = u"DEF67890";

// The two mailboxes: one named after member A, one named "friends".
inline constexpr std::u16string_view kFixtureMemberMailbox = u"ABC12345";
inline constexpr std::u16string_view kFixtureFriendsMailbox = u"friends";

// What the import makes of each mailbox.
struct FixtureMailboxCounts {
  int32_t total;
  int32_t imported;
  int32_t received;
  int32_t sent;
  int32_t sendBook;
  int32_t absenceNotices;
  int32_t binaryMails;
};
inline constexpr FixtureMailboxCounts kFixtureMemberCounts{5, 3, 2, 1, 1, 0, 1};
inline constexpr FixtureMailboxCounts kFixtureFriendsCounts{3, 2, 2, 0, 0, 1, 0};

// Texts in the articles, for finding them in a display (code page 932 and
// UTF-8).
inline constexpr std::string_view kFixtureGreetingSjis =
    "\x82\xB1\x82\xF1\x82\xC9\x82\xBF\x82\xCD\x81\x41\x88\xDA\x8D\x73\x82\xCC\x83\x65\x83\x58\x83\x67\x82\xC5\x82\xB7"
    "\x81\x42";
inline constexpr std::u16string_view kFixtureGreeting = u"こんにちは、移行のテストです。";
// The titles of the member mailbox's imported articles as their title rows
// show them: the first two from their title lines, the third from its
// head's title line "    題名：知らない人から" (code page 932 and UTF-8).
inline constexpr std::string_view kFixtureHeadTitleSjis = "\x92\x6D\x82\xE7\x82\xC8\x82\xA2\x90\x6C\x82\xA9\x82\xE7";
inline constexpr std::u16string_view kFixtureMemberTitles[] = {u"Greeting", u"Attached", u"知らない人から"};
inline constexpr std::u16string_view kFixtureAttachmentName = u"hello.txt";
inline constexpr std::string_view kFixtureAttachmentBytes = "hello\n";

// Writes the folder (made when missing).
void WritePredecessorFixtureFolder(const std::filesystem::path& folder);

// The articles of one mailbox of n received Japanese mails of about
// articleSize bytes each, with a schema-10 index and MBDB.DAT naming it
// (for the benchmark and the crash tests).
void WriteLargePredecessorMailbox(const std::filesystem::path& folder, std::u16string_view name, uint32_t n,
                                  size_t articleSize);

}  // namespace taruvo::test

// The predecessor's data folder for tests, written from the layouts of its
// files (the scramble of settings values is spelled out here on its own, so
// that the reader is not checked against itself).
#include "tests/support/PredecessorFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <vector>

#include "tests/support/PredecessorFiles.h"

namespace taruvo::test {

namespace {

constexpr std::array<uint8_t, 16> kSettingKey = {0x6B, 0x1F, 0xC4, 0x93, 0x2E, 0xD7, 0x58, 0xA1,
                                                 0x3C, 0xF0, 0x85, 0x47, 0xBA, 0x0D, 0x72, 0xE9};
constexpr std::string_view kHighLetters = "GHJKLMNPQRSTUVWX";
constexpr std::string_view kLowLetters = "bcdfghjkmnpqrstv";

constexpr uint32_t kMemberA = 2812345;    // ABC12345
constexpr uint32_t kMemberB = 213767890;  // DEF67890
constexpr uint32_t kUnknownMember = 0xFFFFFFFF;
// A generated text log is written to its file in pieces of about this size.
constexpr size_t kPieceBytes = size_t{1} << 20;

// A packed date: year << 21, month << 17, day << 12, hour << 6, minute.
constexpr uint32_t Packed(uint32_t y, uint32_t mo, uint32_t d, uint32_t h, uint32_t mi) {
  return y << 21 | mo << 17 | d << 12 | h << 6 | mi;
}

struct FixtureArticle {
  std::string text;
  uint32_t member;
  uint16_t kind;
  uint32_t flags;
};

// A title line as the predecessor writes it: the name in columns 0-15, the
// date in 16-20, the mark in 22-23 and the title from 25 on.
std::string Title(std::string_view subject, std::string_view monthDay) {
  return std::string("Yamada Taro     ") + std::string(monthDay) + "    " + std::string(subject) + "\r\n";
}

// The head after the title line of a received mail: a line with the date,
// the sender's name and id, the title line (four blanks and "題名："), and
// the blank line that ends the head.
std::string ReceivedHead(std::string_view sender, std::string_view id, std::string_view titleSjis) {
  std::string senderLine = "    " + std::string(sender);
  senderLine.resize(22, ' ');
  return "    2001/03/04 10:30\r\n" + senderLine + std::string(id) + "\r\n    \x91\xE8\x96\xBC\x81\x46" +
         std::string(titleSjis) + "\r\n\r\n";
}

void WriteMailboxOf(const std::filesystem::path& folder, std::u16string_view name,
                    const std::vector<FixtureArticle>& articles) {
  std::vector<std::string> texts;
  for (const FixtureArticle& a : articles) texts.push_back(a.text);
  const OldTextLog log = MakeOldTextLog(texts, true);
  std::vector<IndexRecord38> records;
  for (size_t i = 0; i < articles.size(); ++i) {
    IndexRecord38 r;
    r.sequence = static_cast<uint32_t>(i + 1);
    r.date = Packed(2001, 3, static_cast<uint32_t>(i + 1), 10, 30);
    r.arrival = 984000000 + static_cast<uint32_t>(i) * 3600;
    r.flags = articles[i].flags;
    r.offset = log.offsets[i];
    r.length = log.lengths[i];
    r.memberNumber = articles[i].member;
    r.idText = "ABC12345";
    r.kind = articles[i].kind;
    records.push_back(r);
  }
  const std::string base(name.begin(), name.end());
  WritePredecessorFile(folder, "MAIL/" + base + ".MIX", RecordMix(10, records));
  WritePredecessorFile(folder, "MAIL/" + base + ".TXT", log.bytes);
}

void WriteSettings(const std::filesystem::path& folder) {
  WritePredecessorFile(folder, "SETTING.DAT",
                       "[Lurabet]\r\nWindowPos=0,0,640,480\r\nUserInfo=" + ScrambledSettingBytes(PredecessorUserInfo()) +
                           "\r\nLastRunVersion=3.05\r\n");
}

}  // namespace

std::string ScrambledSettingBytes(std::string_view plain) {
  std::string out;
  uint8_t chain = 0x5A;
  for (size_t i = 0; i < plain.size(); ++i) {
    const auto x = static_cast<uint8_t>((static_cast<uint8_t>(plain[i]) ^ kSettingKey[i % kSettingKey.size()]) + chain);
    chain = x;
    out += kHighLetters[x >> 4];
    out += kLowLetters[x & 0x0F];
  }
  return out;
}

std::string PredecessorUserInfo() {
  return std::string("\x01\x02\x03\x04", 4) + "Taro Yamada\r" + "tokyo\r" + "abc12345\r" + std::string(kFixturePassword) +
         "\r" + "\x82\x63\x82\x64\x82\x65\x82\x55\x82\x56\x82\x57\x82\x58\x82\x4F\r" + "x\r" + "12ab3456\r";
}

void WritePredecessorFixtureFolder(const std::filesystem::path& folder) {
  WriteSettings(folder);
  WritePredecessorFile(folder, "EXCL.DAT", "");
  WritePredecessorFile(folder, "MBDB.DAT", MailBoxDb({std::u16string(kFixtureMemberMailbox),
                                                      std::u16string(kFixtureFriendsMailbox)}));
  const std::string greeting(kFixtureGreetingSjis);
  const std::string uuHello = "begin 644 hello.txt\r\n&:&5L;&\\*\r\n`\r\nend\r\n";
  WriteMailboxOf(folder, kFixtureMemberMailbox,
                 {
                     {Title("Greeting", "03/01") + greeting + "\r\n\x89\xF1\x93\x9A\x82\xF0\x82\xA8\x91\xD2\x82\xBF"
                                                              "\x82\xB5\x82\xC4\x82\xA2\x82\xDC\x82\xB7\x81\x42\r\n",
                      kMemberA, 0, 0x41},
                     {Title("Attached", "03/02") +
                          "\x93\x59\x95\x74\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xF0\x91\x97\x82\xE8\x82\xDC\x82\xB7\x81\x42"
                          "\r\n\r\n" +
                          uuHello,
                      kMemberA, 0x2, 0x1},
                     {"\x91\x97\x90\x4D\x95\xEB(2001/03/03 10:30) send book\r\nline\r\n", kMemberA, 0x8, 0x1},
                     {Title("Unknown", "03/04") + ReceivedHead("Someone", "XYZ99999", kFixtureHeadTitleSjis) +
                          "from an unknown member\r\n",
                      kUnknownMember, 0, 0x1},
                     {Title("Binary", "03/05") + "binary data\r\n", kMemberA, 0x1, 0x1},
                 });
  WriteMailboxOf(folder, kFixtureFriendsMailbox,
                 {
                     {Title("Away", "03/01") + "absent\r\n", kMemberB, 0x4, 0x1},
                     {Title("Friend", "03/02") +
                          "\x97\x46\x90\x6C\x82\xA9\x82\xE7\x82\xCC\x93\xFA\x96\x7B\x8C\xEA\x82\xCC\x83\x81\x81\x5B\x83\x8B"
                          "\r\n",
                      kMemberB, 0, 0x41},
                     {Title("Again", "03/03") + greeting + "\r\n", kMemberA, 0, 0x1},
                 });
}

void WriteLargePredecessorMailbox(const std::filesystem::path& folder, std::u16string_view name, uint32_t n,
                                  size_t articleSize) {
  WriteSettings(folder);
  WritePredecessorFile(folder, "MBDB.DAT", MailBoxDb({std::u16string(name)}));
  std::string line = std::string(kFixtureGreetingSjis) + " 0123456789 abcdefghijklmnopqrstuvwxyz\r\n";
  std::string body;
  while (body.size() + line.size() < articleSize) body += line;
  const std::string base(name.begin(), name.end());
  // The text log goes to its file in pieces: a mailbox of a million
  // articles is gigabytes, more than a benchmark should hold in memory.
  const std::filesystem::path textPath = folder / "MAIL" / (base + ".TXT");
  std::filesystem::create_directories(textPath.parent_path());
  std::ofstream textFile(textPath, std::ios::binary | std::ios::trunc);
  std::string text = OldTextWarningLine() + std::string(kOldTextMarkerLine);
  uint64_t written = 0;
  std::vector<IndexRecord38> records;
  records.reserve(n);
  for (uint32_t i = 0; i < n; ++i) {
    IndexRecord38 r;
    r.sequence = i + 1;
    r.date = Packed(2001, 3, 1 + i % 28, 10, 30);
    r.arrival = 984000000 + i;
    r.flags = 0x41;
    const uint64_t offset = written + text.size();
    text += Title("Mail " + std::to_string(i), "03/01");
    text += body;
    const uint64_t end = written + text.size();
    // The predecessor's offsets are 32 bits: the log ends before 4 GiB.
    ASSERT_LE(end, uint64_t{0xFFFFFFFF}) << "articles of " << articleSize << " bytes: " << i << " fit, not " << n;
    r.offset = static_cast<uint32_t>(offset);
    r.length = static_cast<uint32_t>(end - offset);
    r.memberNumber = i % 3 == 0 ? kUnknownMember : kMemberA;
    r.idText = "ABC12345";
    r.kind = i % 5 == 0 ? 0x2 : 0;
    records.push_back(r);
    if (text.size() >= kPieceBytes) {
      textFile.write(text.data(), static_cast<std::streamsize>(text.size()));
      written += text.size();
      text.clear();
    }
  }
  textFile.write(text.data(), static_cast<std::streamsize>(text.size()));
  textFile.close();
  ASSERT_TRUE(textFile.good()) << textPath;
  WritePredecessorFile(folder, "MAIL/" + base + ".MIX", RecordMix(10, records));
}

}  // namespace taruvo::test

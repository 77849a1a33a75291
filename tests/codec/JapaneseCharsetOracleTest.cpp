// Our readings of ISO-2022-JP, EUC-JP and Shift_JIS against the C library's
// iconv and Python's codecs, one character at a time over every JIS X 0208
// code, ASCII and the half-width katakana. Where iconv and Python agree we
// agree too, except for the characters code page 932 maps its own way.
#include <gtest/gtest.h>
#include <iconv.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/charset/JisArithmetic.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

struct Peer {
  const char* name;
  int codePage;
  const char* iconvName;
  const char* pythonCodec;
};

constexpr Peer kPeers[] = {
    {"ISO-2022-JP", 50220, "ISO-2022-JP", "iso2022_jp"},
    {"EUC-JP", 51932, "EUC-JP", "euc_jp"},
    {"Shift_JIS", 932, "SHIFT_JIS", "shift_jis"},
};

struct Character {
  std::string label;  // "ascii 5c", "jis 2141", "kana b1"
  std::string bytes;  // in the peer's encoding
};

std::string Label(const char* kind, unsigned code) {
  char text[16];
  std::snprintf(text, sizeof text, "%s %02x", kind, code);
  return text;
}

std::vector<Character> Characters(const Peer& peer) {
  std::vector<Character> chars;
  for (char c = 0x20; c < 0x7F; ++c) chars.push_back({Label("ascii", c), std::string(1, c)});
  for (uint8_t j1 = 0x21; j1 <= 0x7E; ++j1) {
    for (uint8_t j2 = 0x21; j2 <= 0x7E; ++j2) {
      uint8_t s1 = 0;
      uint8_t s2 = 0;
      JisToShiftJis(j1, j2, s1, s2);
      const std::string label = Label("jis", j1 << 8 | j2);
      switch (peer.codePage) {
        case 50220: chars.push_back({label, std::string("\x1b$B") + char(j1) + char(j2) + "\x1b(B"}); break;
        case 51932: chars.push_back({label, {char(j1 | 0x80), char(j2 | 0x80)}}); break;
        default: chars.push_back({label, {char(s1), char(s2)}}); break;
      }
    }
  }
  for (uint8_t k = 0xA1; k <= 0xDF; ++k) {
    if (peer.codePage == 51932) chars.push_back({Label("kana", k), {'\x8e', char(k)}});
    if (peer.codePage == 932) chars.push_back({Label("kana", k), std::string(1, char(k))});
  }
  return chars;
}

std::string Hex(std::u16string_view text) {
  std::string hex;
  char unit[6];
  for (char16_t c : text) {
    std::snprintf(unit, sizeof unit, "%04x", static_cast<unsigned>(c));
    hex += (hex.empty() ? "" : " ") + std::string(unit);
  }
  return hex;
}

// One character through an open converter, which starts each time afresh.
std::string IconvHex(iconv_t cd, const std::string& bytes) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  std::string out(64, '\0');
  char* src = const_cast<char*>(bytes.data());
  size_t srcLeft = bytes.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const bool ok = iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) &&
                  iconv(cd, nullptr, nullptr, &dst, &dstLeft) != static_cast<size_t>(-1);
  if (!ok || srcLeft != 0) return "x";
  std::u16string units;
  for (size_t i = 0; i + 1 < out.size() - dstLeft; i += 2) {
    units.push_back(static_cast<char16_t>(static_cast<uint8_t>(out[i]) | static_cast<uint8_t>(out[i + 1]) << 8));
  }
  return Hex(units);
}

// Python's readings, one per character.
std::vector<std::string> PythonHex(const Peer& peer, const std::vector<Character>& chars) {
  test::TempDir temp;
  std::string lines;
  for (const Character& c : chars) lines += c.bytes + "\n";
  test::WriteFileBytes(temp / "chars", lines);
  const std::optional<std::string> output = test::ProgramOutput(
      {"python3", (test::SourceDir() / "tests/codec/py/japanese_oracle.py").string(), peer.pythonCodec,
       (temp / "chars").string()});
  std::vector<std::string> hex;
  if (!output) return hex;
  std::istringstream in(*output);
  for (std::string line; std::getline(in, line);) hex.push_back(line);
  return hex;
}

// The characters where code page 932 differs from the JIS tables iconv and
// Python read (wave dash, double vertical line, minus, cent, pound, not
// sign). The single bytes 0x5C and 0x7E are no case here: iconv and Python
// already read them differently from each other.
const std::map<std::string, std::set<std::string>> kCp932Variants = {
    {"ISO-2022-JP", {"jis 2141", "jis 2142", "jis 215d", "jis 2171", "jis 2172", "jis 224c"}},
    {"EUC-JP", {"jis 2141", "jis 2142", "jis 215d", "jis 2171", "jis 2172", "jis 224c"}},
    {"Shift_JIS", {"jis 2141", "jis 2142", "jis 215d", "jis 2171", "jis 2172", "jis 224c"}},
};

TEST(JapaneseCharsetOracle, WhereIconvAndPythonAgreeWeAgreeSaveCp932sOwnCharacters) {
  for (const Peer& peer : kPeers) {
    SCOPED_TRACE(peer.name);
    const std::vector<Character> chars = Characters(peer);
    const std::vector<std::string> python = PythonHex(peer, chars);
    ASSERT_EQ(python.size(), chars.size()) << "the Python oracle did not run";
    iconv_t cd = iconv_open("UTF-16LE", peer.iconvName);
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    // One filter for all: each character ends its own line and leaves no state.
    CCharSetStringToWideCharFilter ours(peer.codePage, false, false);
    size_t alike = 0;
    std::set<std::string> differing;
    for (size_t i = 0; i < chars.size(); ++i) {
      const std::string theirs = IconvHex(cd, chars[i].bytes);
      if (theirs != python[i] || theirs == "x") continue;
      std::u16string_view line = ours.Convert(chars[i].bytes + "\n");
      ASSERT_TRUE(line.ends_with(u'\n'));
      line.remove_suffix(1);
      if (Hex(line) == theirs) {
        ++alike;
      } else {
        differing.insert(chars[i].label);
      }
    }
    iconv_close(cd);
    EXPECT_GT(alike, 6800u);
    EXPECT_EQ(differing, kCp932Variants.at(peer.name));
  }
}

}  // namespace
}  // namespace taruvo

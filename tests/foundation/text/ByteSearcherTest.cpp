/*
 * Checks the byte searcher against hand-picked edge cases, against std::search on random input,
 * and on a large buffer. A searcher gets its pattern first and can then search one buffer after
 * another until another pattern is set. Find returns a pointer to the first occurrence inside the
 * caller's buffer, or null, and FindOffset turns that into an optional offset.
 */
#include "foundation/text/ByteSearcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>

namespace taruvo {
namespace {

// Copies the buffer into a heap block of exactly its size, so that the
// address sanitizer catches a read past the end.
std::optional<size_t> FindOffset(std::string_view pattern, std::string_view buffer) {
  ByteSearcher searcher;
  searcher.SetPattern(pattern);
  // For an empty buffer this still yields a non-null pointer, so an empty pattern found at offset
  // 0 can be told from a null result.
  auto exact = std::make_unique<uint8_t[]>(buffer.size());
  std::copy(buffer.begin(), buffer.end(), exact.get());
  const uint8_t* found = searcher.Find(exact.get(), buffer.size());
  if (found == nullptr) {
    return std::nullopt;
  }
  return static_cast<size_t>(found - exact.get());
}

TEST(ByteSearcher, EdgeCases) {
  struct Case {
    const char* name;
    std::string_view pattern;
    std::string_view buffer;
    std::optional<size_t> offset;
  };
  // In "aaab" the attempt at 0 fails on its third byte, and the match at 1 overlaps it, so
  // skipping past the bytes already compared would miss it.
  const Case kCases[] = {
      {"first of two occurrences", "abc", "xxabcxabc", 2},
      {"buffer shorter than pattern", "abcdef", "abc", std::nullopt},
      {"empty buffer", "a", "", std::nullopt},
      {"only at the very end", "abc", "xxxxxxabc", 6},
      {"repeated bytes", "aab", "aaab", 1},
      {"whole buffer", "abc", "abc", 0},
      {"not present", "abd", "abcabcabc", std::nullopt},
      {"one byte", "c", "abc", 2},
      {"empty pattern", "", "abc", 0},
      {"empty pattern, empty buffer", "", "", 0},
      {"high bytes", "\xff\x80", "\x80\xff\xff\x80", 2},
      {"NUL bytes in the buffer", "b", std::string_view("a\0b", 3), 2},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FindOffset(c.pattern, c.buffer), c.offset);
  }
}

TEST(ByteSearcher, PatternFromACStringEndsAtItsNul) {
  ByteSearcher searcher;
  // Only "ab" becomes the pattern. With all five bytes of the literal it could not fit into the
  // four-byte buffer.
  searcher.SetPattern("ab\0zz");
  const std::string_view buffer("xxab", 4);
  EXPECT_EQ(searcher.Find(buffer.data(), buffer.size()), reinterpret_cast<const uint8_t*>(buffer.data()) + 2);
}

TEST(ByteSearcher, AgreesWithStdSearchOnRandomInput) {
  // The fixed seed repeats the same rounds on each run, so a failure can be reproduced.
  std::mt19937 random(1121);
  for (int round = 0; round < 20000; ++round) {
    // Small alphabets make partial matches and repeats common.
    const int alphabet = 1 + static_cast<int>(random() % 4);
    auto randomText = [&](size_t length) {
      std::string text(length, 'a');
      for (char& ch : text) {
        ch = static_cast<char>('a' + random() % alphabet);
      }
      return text;
    };
    std::string pattern = randomText(1 + random() % 8);
    // Every fifth pattern is a single repeated letter, the case with the most overlapping partial
    // matches.
    if (round % 5 == 0) {
      pattern.assign(pattern.size(), pattern[0]);
    }
    const std::string buffer = randomText(random() % 130);  // several blocks of either width, and a tail
    // The pattern has at least one byte, so reaching the end can only mean "not found", even for
    // an empty buffer.
    const auto expected = std::search(buffer.begin(), buffer.end(), pattern.begin(), pattern.end());
    const std::optional<size_t> offset =
        expected == buffer.end() ? std::nullopt : std::optional<size_t>(expected - buffer.begin());
    ASSERT_EQ(FindOffset(pattern, buffer), offset) << "pattern " << pattern << " buffer " << buffer;
  }
}

TEST(ByteSearcher, ReusesOneTableForManyBuffersAndANewPatternReplacesIt) {
  ByteSearcher searcher;
  searcher.SetPattern("--boundary");
  const std::string body = std::string(100000, 'x') + "\r\n--boundary\r\n";
  // 100000 filler bytes plus CR LF put the boundary at 100002. A length of 100005 then cuts it
  // after three of its ten bytes, and the search must not look beyond that.
  EXPECT_EQ(searcher.Find(body.data(), body.size()), reinterpret_cast<const uint8_t*>(body.data()) + 100002);
  EXPECT_EQ(searcher.Find(body.data(), 100005), nullptr);
  searcher.SetPattern("x\r");
  // The last x, at 99999, is the only one followed by CR.
  EXPECT_EQ(searcher.Find(body.data(), body.size()), reinterpret_cast<const uint8_t*>(body.data()) + 99999);
}

}  // namespace
}  // namespace taruvo

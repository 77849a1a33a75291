// The text form shared by the store's journals: a first line naming the
// kind, one line of blank-separated words per item, and a CRC line last, so
// a journal cut short or altered reads as nothing.
#pragma once

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace taruvo {

// text (starting with its first line) followed by its "END <crc>" line.
std::string SealJournalText(std::string text);
// The lines between the first line and the CRC line; nothing when the first
// line differs, the CRC line is missing or the CRC does not match.
std::optional<std::string_view> UnsealJournalText(std::string_view text, std::string_view firstLine);
// Longer than any journal the store writes (a move of millions of articles
// takes a fraction of it): a longer file is no journal of this program's.
inline constexpr uint64_t kMaxJournalBytes = uint64_t{1} << 30;
// Reads a journal file whole; false when it is missing or cannot be read,
// longer than kMaxJournalBytes or more than the memory left can hold (the
// journal is then left alone).
bool ReadJournalFile(const std::filesystem::path& path, std::string& text);
// Splits a line at blanks.
std::vector<std::string_view> JournalWords(std::string_view line);
// Takes the next line (without its line end) off body; false when no whole line is left.
bool NextJournalLine(std::string_view& body, std::string_view& line);

template <typename T>
bool JournalNumber(std::string_view word, T& value) {
  const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

}  // namespace taruvo

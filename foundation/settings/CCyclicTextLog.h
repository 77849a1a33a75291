// A list of text lines bounded by a character budget, where new lines push
// the oldest out: the error log of accesses (ERRORLOG.TXT, 30,000 characters).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace taruvo {

// Each line costs its length in UTF-16 units plus 2 (the CR LF it takes in
// the file); the total never exceeds the limit.
class CCyclicTextLog {
 public:
  explicit CCyclicTextLog(int32_t limit) : m_limit(limit) {}
  virtual ~CCyclicTextLog() = default;

  // Appends a line, removing the oldest lines until it fits. A line longer
  // than the whole budget is shortened to fit (keeping its beginning).
  void AddLine(std::u16string line);
  // Splits the text at LF and CR LF (a lone CR stays in its line) and adds
  // each line, empty ones too; text after the last line end is a last line.
  void AddText(std::u16string_view text);
  void RemoveAll();

  // Every line followed by CR LF, oldest first.
  std::u16string GetText() const;

  // Appends the lines of a text file (encoding by its byte-order mark, cp932
  // without one). False when the file cannot be opened or read; lines read
  // before a read error stay.
  [[nodiscard]] bool Load(const std::filesystem::path& path);
  // Writes every line with CR LF as UTF-8 with a byte-order mark. The file
  // is written beside the old one and renamed over it, so a failure leaves
  // the old file as it was. False when it could not be written.
  [[nodiscard]] bool Save(const std::filesystem::path& path) const;

  const std::deque<std::u16string>& GetLines() const { return m_lines; }
  int64_t GetUsed() const { return m_used; }
  int32_t GetLimit() const { return m_limit; }

 private:
  std::deque<std::u16string> m_lines;  // oldest first
  int64_t m_used = 0;
  int32_t m_limit;
};

}  // namespace taruvo

// Lists the entries of one folder whose names match a wildcard pattern, the
// way the program has always searched folders: "folder/*.IDX" and the like.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace taruvo {

class CDirectory {
 public:
  // The pattern is a folder and a last component that may hold '*' and '?'.
  // Only the last component is a pattern, matched without regard to case
  // (see WildcardMatchesNoCase); the folder is taken as it is. No search is
  // open until FindFirst.
  explicit CDirectory(std::filesystem::path pattern);
  ~CDirectory() = default;

  CDirectory(const CDirectory&) = delete;
  CDirectory& operator=(const CDirectory&) = delete;

  // Starts the search. False when nothing matches or the folder cannot be
  // read; then no search is open. Otherwise name receives the first match's
  // file name (without folder). Matches come in order of their names; "."
  // and ".." are never matches.
  [[nodiscard]] bool FindFirst(std::u16string& name);
  // The next match of the open search; false (and the search closed) when
  // there is none.
  [[nodiscard]] bool FindNext(std::u16string& name);
  // The entry of the last match; only while a search is open.
  [[nodiscard]] const std::filesystem::directory_entry& GetFindData() const;
  [[nodiscard]] bool IsOpen() const { return m_open; }
  void Close();

 private:
  std::filesystem::path m_pattern;
  std::vector<std::filesystem::directory_entry> m_matches;
  size_t m_next = 0;
  bool m_open = false;
};

}  // namespace taruvo

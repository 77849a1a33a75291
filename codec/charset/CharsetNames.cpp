// The sorted name index over the charset rows and its searches.
#include "codec/charset/CharsetNames.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include "platform/text/AsciiCase.h"

namespace taruvo {
namespace {

// Negative, zero or positive as a sorts before, with or after b, ASCII case folded.
int CompareCharsetNames(std::string_view a, std::string_view b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes from 0x80 sort after ASCII whether or not char is signed.
    const unsigned char x = static_cast<unsigned char>(AsciiLower(a[i]));
    const unsigned char y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // With an equal common part the shorter name sorts first, as "utf" before "UTF-8".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One spelling and the row it leads to. The name is a view into the row's own text, so the rows
// must outlive the index.
struct CHARSETNAMETABLEITEM {
  const CHARSETROW* row;
  std::string_view name;
};

// An index with one item for each canonical name and alias. Sorting, the duplicate check and Find
// must all use CompareCharsetNames, or the binary search would miss names.
class CCSNTable {
 public:
  CCSNTable() {
    for (const CHARSETROW& row : CharsetRows()) {
      m_items.push_back({&row, row.name});
      std::string_view aliases = row.aliases != nullptr ? row.aliases : "";
      while (!aliases.empty()) {
        const size_t comma = aliases.find(',');
        // Without a comma this takes the whole rest. A list such as "a, b,,c" gives a, b and c,
        // since empty pieces are skipped.
        const std::string_view alias = Trim(aliases.substr(0, comma));
        if (!alias.empty()) m_items.push_back({&row, alias});
        aliases = comma == std::string_view::npos ? std::string_view() : aliases.substr(comma + 1);
      }
    }
    std::sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
      return CompareCharsetNames(a.name, b.name) < 0;
    });
    // Two names equal but for case would make the row found depend on how the sort left them;
    // builds with assertions stop here.
    assert(std::adjacent_find(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
             return CompareCharsetNames(a.name, b.name) == 0;
           }) == m_items.end());
  }

  const CHARSETROW* Find(std::string_view name) const {
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), name, [](const auto& item, std::string_view n) {
      return CompareCharsetNames(item.name, n) < 0;
    });
    // lower_bound gives the first name not below the one sought, which may be a different name or
    // the end, so equality is checked as well.
    return it != m_items.end() && CompareCharsetNames(it->name, name) == 0 ? it->row : nullptr;
  }

  const std::vector<CHARSETNAMETABLEITEM>& Items() const { return m_items; }

 private:
  std::vector<CHARSETNAMETABLEITEM> m_items;
};

const CCSNTable& Table() {
  // Built by the first caller, with other threads waiting until it is complete.
  static const CCSNTable table;
  return table;
}

}  // namespace

const CHARSETROW* FindCharsetEntry(std::string_view name) {
  // The same few names come again and again (a mail's charset, its header
  // words', its parts'): each thread remembers the last ones it looked up,
  // spelt as they came, instead of searching the index with case folding.
  struct Remembered {
    // The characters are copied because the caller's view may not outlive the call.
    std::array<char, 32> name{};
    size_t length = 0;  // 0: unused
    const CHARSETROW* row = nullptr;
  };
  thread_local std::array<Remembered, 4> remembered{};
  thread_local size_t next = 0;
  // An empty name is left out because length 0 marks an unused slot; names over 32 bytes go to the
  // index each time.
  const bool rememberable = !name.empty() && name.size() <= Remembered{}.name.size();
  if (rememberable) {
    for (const Remembered& r : remembered) {
      // Compared byte for byte, so "UTF-8" and "utf-8" fill separate slots with the same row. The
      // row may be null: unknown names are remembered too.
      if (r.length == name.size() && std::memcmp(r.name.data(), name.data(), name.size()) == 0) return r.row;
    }
  }
  const CHARSETROW* const row = Table().Find(name);
  if (rememberable) {
    // Slots are reused in turn, so the fifth new name replaces the first.
    Remembered& r = remembered[next++ % remembered.size()];
    std::memcpy(r.name.data(), name.data(), name.size());
    r.length = name.size();
    r.row = row;
  }
  return row;
}

int CharsetNameToCodePage(std::string_view name) {
  const CHARSETROW* row = FindCharsetEntry(name);
  return row != nullptr ? row->codePage : kCodePageJisByEscapes;
}

std::vector<std::string> ListCharsetNames() {
  std::vector<std::string> names;
  for (const CHARSETROW& row : CharsetRows()) names.emplace_back(row.name);
  return names;
}

std::vector<std::string_view> AllCharsetNames() {
  std::vector<std::string_view> names;
  // The views point into the row texts, not into anything local, so they stay valid after the
  // return.
  for (const auto& item : Table().Items()) names.push_back(item.name);
  return names;
}

bool IsJapaneseCodePage(int codePage) {
  switch (codePage) {
    case 932: case 20127: case 50220: case 50221: case 50222: case 51932:
      return true;
    default:
      return false;
  }
}

}  // namespace taruvo

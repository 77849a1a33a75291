#include "sort/searcher/CStringSearcherSJIS.h"

#include <algorithm>
#include <vector>

#include "foundation/files/CXXFile.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// Where the block after this one starts, relative to this one: the last line
// feed from `read - kRescanBytes` down to byte 1, or else the last character
// border at or before `read - kMinOverlapBytes`, found by walking the lead
// bytes forward from the block's start (which is a border: the range's
// start, a line feed, which is never a trail byte, or such a border).
size_t NextSjisBlockStart(const std::vector<char>& block, size_t read) {
  for (size_t i = read - CStringSearcherSJIS::kRescanBytes; i >= 1; --i) {
    if (block[i] == '\n') return i;
  }
  const size_t limit = read - CStringSearcherSJIS::kMinOverlapBytes;
  size_t border = 0;
  for (size_t i = 0; i <= limit;) {
    border = i;
    i += IsCp932LeadByte(static_cast<unsigned char>(block[i])) ? 2 : 1;
  }
  return border > 0 ? border : 1;
}

}  // namespace

bool CStringSearcherSJIS::Compile(std::u16string_view pattern, bool caseSensitive, bool widthSensitive,
                                  bool ignoreBlanks) {
  m_disabled = true;
  if (const size_t nul = pattern.find(u'\0'); nul != std::u16string_view::npos) pattern = pattern.substr(0, nul);
  for (const char16_t unit : pattern) {
    if (Cp932CodeOf(unit) == 0) return false;
  }
  if (!m_matcher.Compile(pattern, caseSensitive, widthSensitive, ignoreBlanks, true)) return false;
  m_disabled = false;
  return true;
}

bool CStringSearcherSJIS::Search(std::string_view bytes) const {
  if (m_disabled || bytes.empty()) return false;
  size_t position = 0, length = 0;
  return m_matcher.FindCp932(bytes, position, length);
}

bool CStringSearcherSJIS::SearchFile(CXXFile& file, uint64_t offset, uint64_t length) const {
  if (m_disabled) return false;
  std::vector<char> block(kFileBlockBytes);
  for (uint64_t done = 0; done < length;) {
    const uint32_t want = static_cast<uint32_t>(std::min<uint64_t>(kFileBlockBytes, length - done));
    file.Seek(static_cast<int64_t>(offset + done), SeekOrigin::Begin);
    const uint32_t got = file.Read(block.data(), want);
    if (got == 0) return false;
    if (Search(std::string_view(block.data(), got))) return true;
    if (got < want || done + got >= length || got <= kRescanBytes) return false;
    done += NextSjisBlockStart(block, got);
  }
  return false;
}

}  // namespace taruvo

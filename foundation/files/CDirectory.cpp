// Folder search over std::filesystem with the shared case-insensitive matcher.
#include "foundation/files/CDirectory.h"

#include <algorithm>
#include <cassert>
#include <system_error>

#include "foundation/files/PathNoCase.h"
#include "platform/text/WideText.h"

namespace taruvo {

CDirectory::CDirectory(std::filesystem::path pattern) : m_pattern(std::move(pattern)) {}

bool CDirectory::FindFirst(std::u16string& name) {
  Close();
  const std::u16string namePattern = WideFromPath(m_pattern.filename());
  std::filesystem::path folder = m_pattern.parent_path();
  if (folder.empty()) {
    folder = ".";
  }
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  // A folder that cannot be read mid-way ends the listing; what was read counts.
  for (; !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (WildcardMatchesNoCase(namePattern, WideFromPath(it->path().filename()))) {
      m_matches.push_back(*it);
    }
  }
  // The file system's order is arbitrary; name order keeps runs repeatable.
  std::sort(m_matches.begin(), m_matches.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  m_open = true;
  return FindNext(name);
}

bool CDirectory::FindNext(std::u16string& name) {
  if (!m_open || m_next >= m_matches.size()) {
    Close();
    return false;
  }
  name = WideFromPath(m_matches[m_next++].path().filename());
  return true;
}

const std::filesystem::directory_entry& CDirectory::GetFindData() const {
  assert(m_open && m_next > 0);
  return m_matches[m_next - 1];
}

void CDirectory::Close() {
  m_matches.clear();
  m_next = 0;
  m_open = false;
}

}  // namespace taruvo

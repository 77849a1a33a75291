// The cyclic log: budget keeping, line splitting, and its file form.
#include "foundation/settings/CCyclicTextLog.h"

#include <system_error>

#include "foundation/files/BomText.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/FileBlocks.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

namespace {

constexpr int64_t kLineEndCost = 2;

// Cuts the text to at most `units` code units without leaving half of a
// surrogate pair at the end.
void ShortenTo(std::u16string& text, size_t units) {
  if (text.size() <= units) return;
  text.resize(units);
  if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
}

}  // namespace

void CCyclicTextLog::AddLine(std::u16string line) {
  if (m_limit < kLineEndCost) return;  // not even an empty line fits
  // An over-long line would otherwise empty the whole log and vanish itself.
  ShortenTo(line, static_cast<size_t>(m_limit - kLineEndCost));
  const int64_t cost = static_cast<int64_t>(line.size()) + kLineEndCost;
  while (!m_lines.empty() && m_used + cost > m_limit) {
    m_used -= static_cast<int64_t>(m_lines.front().size()) + kLineEndCost;
    m_lines.pop_front();
  }
  m_used += cost;
  m_lines.push_back(std::move(line));
}

void CCyclicTextLog::AddText(std::u16string_view text) {
  while (!text.empty()) {
    const size_t lf = text.find(u'\n');
    if (lf == std::u16string_view::npos) {
      AddLine(std::u16string(text));
      return;
    }
    size_t end = lf;
    if (end > 0 && text[end - 1] == u'\r') --end;
    AddLine(std::u16string(text.substr(0, end)));
    text.remove_prefix(lf + 1);
  }
}

void CCyclicTextLog::RemoveAll() {
  m_lines.clear();
  m_used = 0;
}

std::u16string CCyclicTextLog::GetText() const {
  std::u16string text;
  text.reserve(static_cast<size_t>(m_used));
  for (const std::u16string& line : m_lines) {
    text += line;
    text += u"\r\n";
  }
  return text;
}

bool CCyclicTextLog::Load(const std::filesystem::path& path) {
  CXXFile file(kFileBlockSize);
  if (!file.Open(path, CFileMode::modeRead | CFileMode::modeRegularFile)) return false;
  try {
    BomTextReader reader(file);
    std::u16string line;
    while (reader.ReadLine(line)) AddLine(std::move(line));
    file.Close();
  } catch (const CFileException&) {
    return false;
  }
  return true;
}

bool CCyclicTextLog::Save(const std::filesystem::path& path) const {
  // Written beside the old log and renamed over it, so that a full disk or a
  // crash never leaves half a log in place of the old one.
  std::filesystem::path temporary = path;
  temporary += ".new";
  CXXFile file(kFileBlockSize);
  // Never through a link someone left under the sibling's name.
  if (!file.Open(temporary, CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::modeRegularFile)) {
    return false;
  }
  bool written = false;
  try {
    BomTextWriter writer(file, kTextUtf8, true);
    for (const std::u16string& line : m_lines) {
      writer.Write(line);
      writer.Write(u"\r\n");
    }
    written = file.Flush();
    file.Close();
  } catch (const CFileException&) {
    written = false;
  }
  std::error_code ec;
  if (written) std::filesystem::rename(temporary, path, ec);
  if (!written || ec) {
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace taruvo

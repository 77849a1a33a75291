// Clean attachment names and the private folder their files go to.
#include "ui/attachments/AttachmentWorkFolder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/text/WideText.h"

namespace taruvo {
namespace {

constexpr size_t kMaxNameBytes = 255;
// Numbers tried for one file before the name is given up (names taken by
// files the folder did not make).
constexpr int kNumberTries = 999;

// The longest prefix of text whose UTF-8 form fits in bytes, never cutting
// a surrogate pair.
std::u16string_view FitUtf8(std::u16string_view text, size_t bytes) {
  size_t used = 0;
  size_t i = 0;
  while (i < text.size()) {
    const char16_t u = text[i];
    size_t units = 1, size = u < 0x80 ? 1 : u < 0x800 ? 2 : 3;
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      units = 2;
      size = 4;
    }
    if (used + size > bytes) break;
    used += size;
    i += units;
  }
  return text.substr(0, i);
}

void TrimEnd(std::u16string& text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'.' || text.back() == u'\t' ||
                           text.back() == u'\x3000')) {
    text.pop_back();
  }
}

}  // namespace

std::u16string SafeAttachmentName(std::u16string_view name) {
  std::u16string out;
  out.reserve(name.size());
  for (const char16_t c : name) out.push_back(c == u'/' || c == u'\\' || c < 0x20 || c == 0x7F ? u'_' : c);
  size_t lead = 0;
  while (lead < out.size() && (out[lead] == u'.' || out[lead] == u' ')) ++lead;
  out.erase(0, lead);
  TrimEnd(out);
  out = std::u16string(FitUtf8(out, kMaxNameBytes));
  TrimEnd(out);
  return out;
}

std::u16string NumberedAttachmentName(std::u16string_view name, int n) {
  const std::u16string suffix = Utf8ToUtf16(" (" + std::to_string(n) + ")");
  const size_t dot = name.rfind(u'.');
  const std::u16string_view stem = dot == std::u16string_view::npos || dot == 0 ? name : name.substr(0, dot);
  const std::u16string_view extension = stem.size() == name.size() ? std::u16string_view() : name.substr(dot);
  const std::u16string tail = suffix + std::u16string(FitUtf8(extension, kMaxNameBytes - suffix.size()));
  const size_t room = kMaxNameBytes - Utf16ToUtf8(tail).size();
  return std::u16string(FitUtf8(stem, room)) + tail;
}

AttachmentWorkFolder::~AttachmentWorkFolder() {
  // The folder and its files go with m_folder (never through a link).
  if (m_dirFd >= 0) ::close(m_dirFd);
}

bool AttachmentWorkFolder::Create() {
  if (m_dirFd >= 0) return true;
  // Only a folder made now (exclusively, 0700) is used: one already there
  // under the name, or a second try after a failed one, gives no folder.
  if (!m_folder.Create() || !m_folder.IsMade()) return false;
  m_dirFd = ::open(m_folder.GetPath().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (m_dirFd < 0) return false;  // m_folder removes what it made
  m_path = m_folder.GetPath();
  return true;
}

void AttachmentWorkFolder::Empty() {
  m_names.clear();
  m_nextNumber.clear();
  if (m_dirFd >= 0) m_folder.Empty();
}

std::optional<std::filesystem::path> AttachmentWorkFolder::CreateFile(std::u16string_view name) {
  if (m_dirFd < 0) return std::nullopt;
  std::u16string safe = SafeAttachmentName(name);
  if (safe.empty()) safe = u"添付";
  // Every number below the one remembered for the name is taken already, so
  // the search starts there: a mail of thousands of parts of one name costs
  // one try per part, not a walk past all the numbers given before.
  int& next = m_nextNumber[safe];
  if (next < 1) next = 1;
  for (int tries = 0; tries < kNumberTries; ++tries, ++next) {
    const std::string candidate = Utf16ToUtf8(next == 1 ? safe : NumberedAttachmentName(safe, next));
    if (m_names.contains(candidate)) continue;
    const int fd = ::openat(m_dirFd, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    ::close(fd);
    m_names.insert(candidate);
    ++next;
    return m_path / candidate;
  }
  return std::nullopt;
}

}  // namespace taruvo

// Reading a predecessor mail: its lines, the head lines it hides, and the
// text a reader sees.
#include "migrate/COldMailTextDecoder.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "platform/AsciiCase.h"
#include "platform/Cp932.h"
#include "platform/FileErrors.h"

namespace taruvo {

namespace {

// "回送" in code page 932: a forwarded article, whose opening takes two lines.
constexpr std::string_view kForwardedMark = "\x89\xF1\x91\x97";
// "題名：" in code page 932, after four or six blanks: the predecessor's title lines.
constexpr std::string_view kTitleMark = "\x91\xE8\x96\xBC\x81\x46";

bool OldHeadStartsNoCase(std::string_view line, std::string_view prefix) {
  if (line.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (AsciiLower(line[i]) != AsciiLower(prefix[i])) return false;
  }
  return true;
}

bool IsTitleLine(std::string_view line) {
  for (const size_t blanks : {size_t{4}, size_t{6}}) {
    if (line.size() >= blanks + kTitleMark.size() && line.substr(0, blanks).find_first_not_of(' ') == std::string_view::npos &&
        line.substr(blanks, kTitleMark.size()) == kTitleMark) {
      return true;
    }
  }
  return false;
}

}  // namespace

COldMailTextDecoder::COldMailTextDecoder(UserPrompt* prompt) : m_prompt(prompt) {}

bool COldMailTextDecoder::Decode(const DecodeRequest& request) {
  m_text.clear();
  m_visible.clear();
  m_lines.clear();
  m_hidden.clear();
  m_parts.clear();
  m_binHexTries = 0;
  m_delimiterKnown = false;
  try {
    const uint64_t from = request.base + request.mailStart;
    const uint64_t fileLength = request.text.GetLength();
    const uint64_t available = from < fileLength ? fileLength - from : 0;
    // Line offsets are 32-bit, as the store's lengths are.
    const uint64_t length = std::min<uint64_t>({request.mailLength, available, UINT32_MAX - 1});
    if (length > 0) {
      m_text.resize(static_cast<size_t>(length));
      request.text.Seek(static_cast<int64_t>(from), SeekOrigin::Begin);
      m_text.resize(request.text.Read(m_text.data(), static_cast<uint32_t>(length)));
    }
  } catch (const CFileException&) {
    m_text.clear();
  }
  // The stored text ends at its first NUL byte.
  if (const size_t nul = m_text.find('\0'); nul != std::string::npos) m_text.resize(nul);
  SplitLines();
  m_hidden.assign(m_lines.size(), 0);
  ClassifyHead();
  BuildVisibleText();
  return true;
}

void COldMailTextDecoder::SplitLines() {
  const char* const begin = m_text.data();
  const char* const end = begin + m_text.size();
  for (const char* at = begin; at < end;) {
    const void* lf = std::memchr(at, '\n', static_cast<size_t>(end - at));
    const char* next = lf != nullptr ? static_cast<const char*>(lf) + 1 : end;
    m_lines.push_back(Line{static_cast<uint32_t>(at - begin), static_cast<uint32_t>(next - at)});
    at = next;
  }
}

bool COldMailTextDecoder::IsBlank(size_t i) const {
  const std::string_view line = LineText(i);
  return line.size() >= 2 && line[0] == '\r' && line[1] == '\n';
}

void COldMailTextDecoder::HideRange(size_t from, size_t to) {
  for (size_t i = from; i <= to && i < m_hidden.size(); ++i) m_hidden[i] = 1;
}

size_t COldMailTextDecoder::HideFoldedField(size_t i) {
  m_hidden[i] = 1;
  for (++i; i < m_lines.size(); ++i) {
    const char first = LineText(i)[0];
    if (first != ' ' && first != '\t') break;
    m_hidden[i] = 1;
  }
  return i;
}

void COldMailTextDecoder::ClassifyHead() {
  const size_t n = m_lines.size();
  if (n == 0) return;
  size_t i = LineText(0).starts_with(kForwardedMark) ? 2 : 1;
  bool titleSeen = false;
  bool titlesAllowed = true;
  size_t lastTitle = 0;
  while (i < n) {
    const std::string_view line = LineText(i);
    if (OldHeadStartsNoCase(line, "Subject: ") || OldHeadStartsNoCase(line, "Received: ") ||
        OldHeadStartsNoCase(line, "Message-Id: ")) {
      i = HideFoldedField(i);
      continue;
    }
    if (line.starts_with("----Next_Part(")) {
      if (lastTitle + 2 == i) {
        SplitMultipart(i, n - 1, {}, 0);
        FindEmbeddedBlocks(i);
        return;
      }
    } else if (OldHeadStartsNoCase(line, "MIME-Version: ")) {
      m_hidden[i] = 1;
    } else if (StartsPartField(i)) {
      ProcessPart(i, n - 1, 0);
      FindEmbeddedBlocks(i);
      return;
    } else if (line.starts_with("X-") && line.find(':') != std::string_view::npos) {
      m_hidden[i] = 1;
    } else if (titlesAllowed && IsTitleLine(line)) {
      titleSeen = true;
      lastTitle = i;
    } else if (IsBlank(i)) {
      if (!titleSeen) {
        // The head ends here: the rest is the body.
        if (i + 1 < n) SplitMultipart(i + 1, n - 1, {}, 0);
        FindEmbeddedBlocks(i + 1);
        return;
      }
      // The blank line after the title block ends the predecessor's head.
      titleSeen = false;
      titlesAllowed = false;
    }
    ++i;
  }
}

void COldMailTextDecoder::BuildVisibleText() {
  size_t size = 0;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_hidden[i] == 0) size += m_lines[i].length;
  }
  m_visible.reserve(size);
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (m_hidden[i] == 0) m_visible.append(LineText(i));
  }
}

namespace {

// The display block takes at most a little over its limit; more text is
// never converted (a character is at least one byte).
void WriteOldMailText(CAMBForDisplay& block, std::string_view bytes) {
  block.Reset();
  const size_t most = 2 * (CAMBForDisplay::kLimit + 1);
  block.AppendString(Cp932ToUtf16(bytes.substr(0, std::min(bytes.size(), most))));
  block.Finish();
}

}  // namespace

void COldMailTextDecoder::WriteDisplayText(CXXFile&, uint64_t, uint32_t, HeaderDisplayMode,
                                           const std::vector<std::string>&, CXXFile*, uint64_t) {
  WriteOldMailText(m_display, m_visible);
}

void COldMailTextDecoder::WriteFullText(CXXFile&, uint64_t, uint32_t, CXXFile*, uint64_t) {
  WriteOldMailText(m_display, m_text);
}

std::u16string COldMailTextDecoder::GetAttachmentName(uint32_t index) const {
  assert(index < m_parts.size());
  return index < m_parts.size() ? m_parts[index].name : std::u16string();
}

void COldMailTextDecoder::GetAttachmentInfo(uint32_t index, AFI& info) const {
  assert(index < m_parts.size());
  if (index >= m_parts.size()) return;
  const Part& part = m_parts[index];
  info.name = part.name;
  info.extension = part.extension;
  info.textCharset = part.charset;
  info.charset = part.charset;
  info.mailFlag = part.nested ? 1 : 0;
  info.type = part.type;
  info.subtype = part.subtype;
}

void COldMailTextDecoder::AppendTextTo(CAMBForSearch& block) const { block.AppendBytes(m_visible.data(), m_visible.size()); }

}  // namespace taruvo

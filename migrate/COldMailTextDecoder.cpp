// Reading a predecessor mail: its lines, the head lines it hides, and the
// text a reader sees.
#include "migrate/COldMailTextDecoder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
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

// The first bytes of the head lines that mean something; any other line
// (the text itself, mostly) stays visible without a closer look.
struct HeadFirstBytes {
  bool matters[256] = {};
  constexpr HeadFirstBytes() {
    for (const char c : std::string_view("SsRrMmCc-X \r")) matters[static_cast<unsigned char>(c)] = true;
  }
};
constexpr HeadFirstBytes kHeadFirstBytes;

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
  m_text.reset();
  m_textSize = 0;
  m_visible = {};
  m_visibleCopy.clear();
  m_lines.clear();
  m_anyHidden = false;
  m_blockCandidates.clear();
  m_lastClosingLike = 0;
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
      m_text.reset(new char[static_cast<size_t>(length)]);
      request.text.Seek(static_cast<int64_t>(from), SeekOrigin::Begin);
      m_textSize = request.text.Read(m_text.get(), static_cast<uint32_t>(length));
    }
  } catch (const CFileException&) {
    m_textSize = 0;
  }
  // The stored text ends at its first NUL byte.
  if (m_textSize > 0) {
    if (const void* nul = std::memchr(m_text.get(), '\0', m_textSize)) {
      m_textSize = static_cast<size_t>(static_cast<const char*>(nul) - m_text.get());
    }
  }
  SplitLines();
  ClassifyHead();
  BuildVisibleText();
  return true;
}

void COldMailTextDecoder::SplitLines() {
  const char* const text = m_text.get();
  const size_t size = m_textSize;
  // About one line in 40 bytes; a longer mail's array grows as usual.
  m_lines.reserve(size / 40 + 8);
  size_t start = 0;
  size_t at = 0;
#if defined(__SSE2__)
  // Sixteen bytes at a time: most lines are short, and a call per line to
  // find its end would cost more than the line.
  const __m128i lineFeeds = _mm_set1_epi8('\n');
  for (; at + 16 <= size; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    for (auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lineFeeds))); found != 0;
         found &= found - 1) {
      const size_t lineFeed = at + static_cast<size_t>(std::countr_zero(found));
      EndLine(start, lineFeed);
      start = lineFeed + 1;
    }
  }
#endif
  for (; at < size; ++at) {
    if (text[at] == '\n') {
      EndLine(start, at);
      start = at + 1;
    }
  }
  if (start < size) {
    // The last line, without a line feed.
    if (text[start] == 'b' || text[start] == '(') m_blockCandidates.push_back(static_cast<uint32_t>(m_lines.size()));
    m_lines.push_back(Line{static_cast<uint32_t>(start), static_cast<uint32_t>(size - start)});
  }
}

bool COldMailTextDecoder::IsBlank(size_t i) const {
  const std::string_view line = LineText(i);
  return line.size() >= 2 && line[0] == '\r' && line[1] == '\n';
}

void COldMailTextDecoder::HideRange(size_t from, size_t to) {
  for (size_t i = from; i <= to && i < m_lines.size(); ++i) Hide(i);
}

size_t COldMailTextDecoder::HideFoldedField(size_t i) {
  Hide(i);
  for (++i; i < m_lines.size(); ++i) {
    const char first = LineText(i)[0];
    if (first != ' ' && first != '\t') break;
    Hide(i);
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
    if (!kHeadFirstBytes.matters[static_cast<unsigned char>(line[0])]) {
      ++i;
      continue;
    }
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
      Hide(i);
    } else if (StartsPartField(i)) {
      ProcessPart(i, n - 1, 0);
      FindEmbeddedBlocks(i);
      return;
    } else if (line.starts_with("X-") && line.find(':') != std::string_view::npos) {
      Hide(i);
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
  if (!m_anyHidden) {
    m_visible = Text();
    return;
  }
  // Runs of visible lines are copied whole.
  for (size_t i = 0; i < m_lines.size();) {
    if (m_lines[i].hidden) {
      ++i;
      continue;
    }
    const size_t from = m_lines[i].start;
    while (i < m_lines.size() && !m_lines[i].hidden) ++i;
    const size_t to = i < m_lines.size() ? m_lines[i].start : m_textSize;
    m_visibleCopy.append(m_text.get() + from, to - from);
  }
  m_visible = m_visibleCopy;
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
  WriteOldMailText(m_display, Text());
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

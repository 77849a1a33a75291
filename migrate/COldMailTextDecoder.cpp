// Reading a predecessor mail: its lines, the head lines it hides, and the
// text a reader sees.
#include "migrate/COldMailTextDecoder.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#include "codec/header/AttachmentNames.h"
#include "migrate/OldMailLineScan.h"
#include "platform/text/AsciiCase.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "store/room/PcCommHeadTitle.h"

namespace taruvo {

namespace {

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

}  // namespace

COldMailTextDecoder::COldMailTextDecoder(UserPrompt* prompt)
    : m_prompt(prompt),
      m_room(TakeSpareRoom()),
      m_visibleCopy(m_room->visibleCopy),
      m_starts(m_room->starts),
      m_hidden(m_room->hidden),
      m_parts(m_room->parts),
      m_field(m_room->field),
      m_tokens(m_room->tokens),
      m_unescaped(m_room->unescaped) {
  // Line 0 starts at 0 even before a mail is decoded.
  m_starts.assign(1, 0);
}

COldMailTextDecoder::~COldMailTextDecoder() { LeaveSpareRoom(std::move(m_room)); }

bool COldMailTextDecoder::Decode(const DecodeRequest& request) {
  m_textOwner.reset();
  m_textData = nullptr;
  m_textSize = 0;
  m_visible = {};
  m_visibleCopy.clear();
  m_starts.clear();
  m_linesScanned = 0;
  m_lineChunk = 1024;
  m_linesComplete = false;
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
      request.text.Seek(static_cast<int64_t>(from), SeekOrigin::Begin);
      if (std::optional<CXXFile::SharedBytes> shared = request.text.ReadShared(static_cast<uint32_t>(length))) {
        m_textOwner = std::move(shared->owner);
        m_textData = reinterpret_cast<const char*>(shared->data);
        m_textSize = shared->size;
      } else {
        std::shared_ptr<uint8_t[]> own = std::make_shared_for_overwrite<uint8_t[]>(static_cast<size_t>(length));
        m_textSize = request.text.Read(own.get(), static_cast<uint32_t>(length));
        m_textData = reinterpret_cast<const char*>(own.get());
        m_textOwner = std::move(own);
      }
    }
  } catch (const CFileException&) {
    m_textSize = 0;
  }
  // One pass finds the marks of the body's structure and where the stored
  // text ends: at its first NUL byte.
  m_marks = ScanOldMailText(Text());
  if (m_marks.firstNul != std::string_view::npos) m_textSize = m_marks.firstNul;
  // One line in 32 bytes, as the scan makes room for: the array is made
  // once for most mails.
  m_starts.reserve(std::min<size_t>(m_textSize / 32 + 96, 0x10000));
  m_starts.push_back(0);
  ClassifyHead();
  BuildVisibleText();
  return true;
}

void COldMailTextDecoder::ExtendLines(bool toTheEnd) const {
  const size_t to = toTheEnd ? m_textSize : std::min(m_textSize, m_linesScanned + m_lineChunk);
  FindOldMailLineStarts(Text(), m_linesScanned, to, m_starts);
  m_linesScanned = to;
  m_lineChunk *= 2;
  if (to == m_textSize) {
    m_linesComplete = true;
    // A text that ends with a line feed has no empty last line.
    if (m_starts.back() != m_textSize) m_starts.push_back(static_cast<uint32_t>(m_textSize));
  }
}

// The body from line s: a multipart structure when the text has a line
// that can close one, and uuencode and BinHex blocks when a line can open one.
void COldMailTextDecoder::AnalyseBody(size_t s) {
  if (!HasLine(s)) return;
  if (Marks().lastDashDash != std::string_view::npos) SplitMultipart(s, LineCount() - 1, {}, 0);
  FindEmbeddedBlocks(s);
}

bool COldMailTextDecoder::IsBlank(size_t i) const {
  const std::string_view line = LineText(i);
  return line.size() >= 2 && line[0] == '\r' && line[1] == '\n';
}

void COldMailTextDecoder::HideRange(size_t from, size_t to) {
  if (from > to || !HasLine(from)) return;
  // The flags up to the range's last line at once, not a line at a time.
  if (!HasLine(to)) to = LineCount() - 1;
  if (to >= m_hidden.size()) m_hidden.resize(to + 1);
  std::fill(m_hidden.begin() + static_cast<std::ptrdiff_t>(from), m_hidden.begin() + static_cast<std::ptrdiff_t>(to) + 1, 1);
}

size_t COldMailTextDecoder::HideFoldedField(size_t i) {
  Hide(i);
  for (++i; HasLine(i); ++i) {
    const char first = LineText(i)[0];
    if (first != ' ' && first != '\t') break;
    Hide(i);
  }
  return i;
}

void COldMailTextDecoder::ClassifyHead() {
  if (!HasLine(0)) return;
  size_t i = LineText(0).starts_with(kPcCommForwardedMark) ? 2 : 1;
  bool titleSeen = false;
  bool titlesAllowed = true;
  size_t lastTitle = 0;
  for (i = NextHeadLine(i); HasLine(i); i = NextHeadLine(i)) {
    const std::string_view line = LineText(i);
    // A blank line is none of the lines looked for below.
    if (IsBlank(i)) {
      if (!titleSeen) {
        // The head ends here: the rest is the body.
        AnalyseBody(i + 1);
        return;
      }
      // The blank line after the title block ends the predecessor's head.
      titleSeen = false;
      titlesAllowed = false;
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
        SplitMultipart(i, LineCount() - 1, {}, 0);
        FindEmbeddedBlocks(i);
        return;
      }
    } else if (OldHeadStartsNoCase(line, "MIME-Version: ")) {
      Hide(i);
    } else if (StartsPartField(i)) {
      ProcessPart(i, LineCount() - 1, 0);
      FindEmbeddedBlocks(i);
      return;
    } else if (line.starts_with("X-") && line.find(':') != std::string_view::npos) {
      Hide(i);
    } else if (titlesAllowed && PcCommTitleLineText(line)) {
      titleSeen = true;
      lastTitle = i;
    }
    ++i;
  }
}

size_t COldMailTextDecoder::NextHeadLine(size_t i) const {
  for (;;) {
    const uint32_t* const starts = m_starts.data();
    const size_t found = m_starts.size();
    for (; i + 1 < found; ++i) {
      if (kHeadFirstBytes.matters[static_cast<unsigned char>(m_textData[starts[i]])]) return i;
    }
    if (m_linesComplete) return i;
    ExtendLines();
  }
}

void COldMailTextDecoder::BuildVisibleText() {
  if (m_hidden.empty()) {
    m_visible = Text();
    return;
  }
  // Runs of visible lines are copied whole; all lines after the last
  // hidden one are visible.
  const size_t flagged = m_hidden.size();
  // One hidden run at the end of the mail (a file uuencoded at its end,
  // mostly) leaves the rest in one piece: shown where it is.
  if (m_starts[flagged] == m_textSize) {
    const auto firstHidden = static_cast<size_t>(std::find(m_hidden.begin(), m_hidden.end(), 1) - m_hidden.begin());
    if (std::find(m_hidden.begin() + static_cast<std::ptrdiff_t>(firstHidden), m_hidden.end(), 0) == m_hidden.end()) {
      m_visible = Text().substr(0, m_starts[firstHidden]);
      return;
    }
  }
  m_visibleCopy.reserve(m_textSize);
  for (size_t i = 0; i < flagged;) {
    if (m_hidden[i]) {
      ++i;
      continue;
    }
    const size_t from = m_starts[i];
    while (!m_hidden[i]) ++i;
    m_visibleCopy.append(m_textData + from, m_starts[i] - from);
  }
  m_visibleCopy.append(m_textData + m_starts[flagged], m_textSize - m_starts[flagged]);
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

std::u16string COldMailTextDecoder::Part::Name() const {
  return SanitizeFileName(wideName.empty() ? Cp932ToUtf16(nameBytes) : wideName);
}

std::u16string COldMailTextDecoder::GetAttachmentName(uint32_t index) const {
  assert(index < m_parts.size());
  return index < m_parts.size() ? m_parts[index].Name() : std::u16string();
}

void COldMailTextDecoder::GetAttachmentInfo(uint32_t index, AFI& info) const {
  assert(index < m_parts.size());
  if (index >= m_parts.size()) return;
  const Part& part = m_parts[index];
  info.name = part.Name();
  info.extension = part.extension;
  info.textCharset = part.charset;
  info.charset = part.charset;
  info.mailFlag = part.nested ? 1 : 0;
  info.type = part.type;
  info.subtype = part.subtype;
}

bool COldMailTextDecoder::AppendTextTo(CAMBForSearch& block) const {
  block.AppendBytes(m_visible.data(), m_visible.size());
  return true;
}

}  // namespace taruvo

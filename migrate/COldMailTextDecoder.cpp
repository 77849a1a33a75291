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

}  // namespace

COldMailTextDecoder::COldMailTextDecoder(UserPrompt* prompt)
    : m_prompt(prompt),
      m_room(TakeSpareRoom()),
      m_visibleCopy(m_room->visibleCopy),
      m_starts(m_room->starts),
      m_hidden(m_room->hidden),
      m_marks(m_room->marks),
      m_parts(m_room->parts),
      m_field(m_room->field),
      m_tokens(m_room->tokens),
      m_unescaped(m_room->unescaped) {}

COldMailTextDecoder::~COldMailTextDecoder() { LeaveSpareRoom(std::move(m_room)); }

bool COldMailTextDecoder::Decode(const DecodeRequest& request) {
  m_textOwner.reset();
  m_textData = nullptr;
  m_textSize = 0;
  m_visible = {};
  m_visibleCopy.clear();
  m_starts.clear();
  m_linesComplete = false;
  m_hidden.clear();
  m_parts.clear();
  m_binHexTries = 0;
  m_delimiterKnown = false;
  try {
    const uint64_t from = request.base + request.mailStart;
    const uint64_t fileLength = request.text.GetLength();
    const uint64_t available = from < fileLength ? fileLength - from : 0;
    // Offsets are 32-bit, as the store's lengths are.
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
  ScanOldMailText(Text(), m_marks);
  if (m_marks.firstNul != std::string_view::npos) m_textSize = m_marks.firstNul;
  ClassifyHead();
  BuildVisibleText();
  return true;
}

size_t COldMailTextDecoder::LineStartBefore(size_t end) const {
  const void* const lineFeed = memrchr(m_textData, '\n', end - 1);
  return lineFeed != nullptr ? static_cast<size_t>(static_cast<const char*>(lineFeed) - m_textData) + 1 : 0;
}

void COldMailTextDecoder::FindAllLines() const {
  m_starts.clear();
  m_starts.push_back(0);
  FindOldMailLineStarts(Text(), 0, m_textSize, m_starts);
  // A text that ends with a line feed has no empty last line.
  if (m_starts.back() != m_textSize) m_starts.push_back(static_cast<uint32_t>(m_textSize));
  m_linesComplete = true;
}

size_t COldMailTextDecoder::LineIndexAt(size_t at) const {
  if (!m_linesComplete) FindAllLines();
  return static_cast<size_t>(std::upper_bound(m_starts.begin(), m_starts.end(), at) - m_starts.begin()) - 1;
}

bool COldMailTextDecoder::IsHidden(size_t line) const { return line < LineCount() && IsHiddenAt(m_starts[line]); }

void COldMailTextDecoder::HideBytes(size_t from, size_t to) {
  if (from >= to) return;
  const auto hiddenFrom = static_cast<uint32_t>(from);
  const auto hiddenTo = static_cast<uint32_t>(to);
  // Lines are mostly hidden in the order of the text.
  if (m_hidden.empty() || hiddenFrom > m_hidden.back().to) {
    // A head hides a few lines one after another: room for them at once.
    if (m_hidden.capacity() == 0) m_hidden.reserve(16);
    m_hidden.push_back({hiddenFrom, hiddenTo});
    return;
  }
  if (hiddenFrom >= m_hidden.back().from) {
    m_hidden.back().to = std::max(m_hidden.back().to, hiddenTo);
    return;
  }
  // The ranges that meet [from, to) become one.
  const auto first = std::lower_bound(m_hidden.begin(), m_hidden.end(), hiddenFrom,
                                      [](const HiddenRange& range, uint32_t at) { return range.to < at; });
  const auto last = std::upper_bound(first, m_hidden.end(), hiddenTo,
                                     [](uint32_t at, const HiddenRange& range) { return at < range.from; });
  if (first == last) {
    m_hidden.insert(first, {hiddenFrom, hiddenTo});
    return;
  }
  first->from = std::min(first->from, hiddenFrom);
  first->to = std::max((last - 1)->to, hiddenTo);
  m_hidden.erase(first + 1, last);
}

std::vector<COldMailTextDecoder::HiddenRange>::const_iterator COldMailTextDecoder::FirstHiddenAfter(size_t at) const {
  return std::upper_bound(m_hidden.cbegin(), m_hidden.cend(), at,
                          [](size_t offset, const HiddenRange& range) { return offset < range.from; });
}

bool COldMailTextDecoder::IsHiddenAt(size_t at) const {
  const auto after = FirstHiddenAfter(at);
  return after != m_hidden.cbegin() && at < (after - 1)->to;
}

size_t COldMailTextDecoder::NextHiddenAfter(size_t at) const {
  const auto after = FirstHiddenAfter(at);
  return after != m_hidden.cend() ? after->from : m_textSize;
}

// The body from the line at: a multipart structure when the text has a
// line that can close one, and uuencode and BinHex blocks when a line can
// open one.
void COldMailTextDecoder::AnalyseBody(size_t at) {
  if (at >= m_textSize) return;
  if (Marks().lastDashDash != std::string_view::npos) SplitMultipart(at, m_textSize, {}, 0);
  FindEmbeddedBlocks(at);
}

size_t COldMailTextDecoder::HideFoldedField(size_t at) {
  size_t next = LineEnd(at);
  while (next < m_textSize && (m_textData[next] == ' ' || m_textData[next] == '\t')) next = LineEnd(next);
  HideBytes(at, next);
  return next;
}

void COldMailTextDecoder::ClassifyHead() {
  if (m_textSize == 0) return;
  size_t at = LineEnd(0);
  if (Text().starts_with(kPcCommForwardedMark) && at < m_textSize) at = LineEnd(at);
  bool titleSeen = false;
  bool titlesAllowed = true;
  size_t lastTitle = 0;
  for (at = NextHeadLine(at); at < m_textSize; at = NextHeadLine(at)) {
    // A blank line is none of the lines looked for below.
    if (IsBlankAt(at)) {
      if (!titleSeen) {
        // The head ends here: the rest is the body.
        AnalyseBody(at + 2);
        return;
      }
      // The blank line after the title block ends the predecessor's head.
      titleSeen = false;
      titlesAllowed = false;
      at += 2;
      continue;
    }
    const std::string_view line = LineAt(at);
    if (OldHeadStartsNoCase(line, "Subject: ") || OldHeadStartsNoCase(line, "Received: ") ||
        OldHeadStartsNoCase(line, "Message-Id: ")) {
      at = HideFoldedField(at);
      continue;
    }
    if (line.starts_with("----Next_Part(")) {
      // Right after a title and a blank line (or as the third line).
      const size_t afterTitle = LineEnd(lastTitle);
      if (afterTitle < m_textSize && LineEnd(afterTitle) == at) {
        SplitMultipart(at, m_textSize, {}, 0);
        FindEmbeddedBlocks(at);
        return;
      }
    } else if (OldHeadStartsNoCase(line, "MIME-Version: ")) {
      HideBytes(at, at + line.size());
    } else if (StartsPartField(at)) {
      ProcessPart(at, m_textSize, 0);
      FindEmbeddedBlocks(at);
      return;
    } else if (line.starts_with("X-") && line.find(':') != std::string_view::npos) {
      HideBytes(at, at + line.size());
    } else if (titlesAllowed && PcCommTitleLineText(line)) {
      titleSeen = true;
      lastTitle = at;
    }
    at += line.size();
  }
}

size_t COldMailTextDecoder::NextHeadLine(size_t at) const { return NextOldMailHeadLine(Text(), at); }

void COldMailTextDecoder::BuildVisibleText() {
  if (m_hidden.empty()) {
    m_visible = Text();
    return;
  }
  // One hidden run at the end of the mail (a file uuencoded at its end,
  // mostly) leaves the rest in one piece: shown where it is.
  if (m_hidden.size() == 1 && m_hidden[0].to == m_textSize) {
    m_visible = Text().substr(0, m_hidden[0].from);
    return;
  }
  // The runs between hidden ranges are copied whole.
  m_visibleCopy.reserve(m_textSize);
  size_t from = 0;
  for (const HiddenRange& range : m_hidden) {
    m_visibleCopy.append(m_textData + from, range.from - from);
    from = range.to;
  }
  m_visibleCopy.append(m_textData + from, m_textSize - from);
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
  // The name, extension, text charset and mail flag; the part's media type
  // and charset as written are not handed out, so that what is made of the
  // file goes by its name.
  const Part& part = m_parts[index];
  info.name = part.Name();
  info.extension = part.extension;
  info.textCharset = part.charset;
  info.mailFlag = part.nested ? 1 : 0;
}

bool COldMailTextDecoder::AppendTextTo(CAMBForSearch& block) const {
  block.AppendBytes(m_visible.data(), m_visible.size());
  return true;
}

}  // namespace taruvo

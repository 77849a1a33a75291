// Display, full and search text of a decoded MIME mail: header lines, text
// parts converted to UTF-16, HTML as text or source, and the shortened
// lines of non-text parts.
#include <algorithm>
#include <memory>
#include <utility>

#include "codec/charset/CharsetNames.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/decode/DecoderTempFiles.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/filter/CHtmlFilter.h"
#include "codec/header/EncodedWord.h"
#include "codec/header/RawHeaderText.h"
#include "codec/region/FileRegion.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXMemFile.h"
#include "foundation/text/TextConversion.h"

namespace taruvo {

namespace {

// Turns the part list of a decoded mail into UTF-16 text in a CAMB block. The entries that take a
// text and its base set up a SourceScope, directly or through the entry they call, before a writer
// reads m_text. WriteDisplayText and OutputText walk the parts and try the cached text first;
// failing that, WriteTextPartText undoes the transfer encoding into temporary storage if there is
// one, and ConvertRange feeds the bytes through a PartTextSink into the block. WritePartBody gives
// one part's text and reports a final line break that was left out.
constexpr std::u16string_view kSeparator = u"\r\n\r\n";
constexpr std::u16string_view kCrLf = u"\r\n";
constexpr std::u16string_view kHtmlTextStart = u"《↓以下はhtmlのテキストを抽出したものです↓》\r\n";
constexpr std::u16string_view kHtmlTextEnd = u"\r\n《↑以上はhtmlのテキストを抽出したものです↑》\r\n";
constexpr std::u16string_view kHtmlSourceStart = u"《↓以下はhtmlのソースです↓》\r\n";
constexpr std::u16string_view kHtmlSourceEnd = u"\r\n《↑以上はhtmlのソースです↑》\r\n";
constexpr size_t kConvertPiece = 8192;
constexpr int32_t kTempFileBlock = 0x10000;
constexpr size_t kHeadLines = 5;
constexpr uint64_t kMaxEmptyRun = 10;
constexpr int kTailLines = 3;
constexpr uint64_t kTailBytes = 512;

std::u16string RuleLine() { return std::u16string(72, u'-') + u"\r\n"; }

std::u16string OmissionLine() { return std::u16string(30, u' ') + u"《中略》\r\n"; }

// Needs start <= end, since the difference is unsigned. A range of fewer than two bytes has no
// line break of its own, even if the bytes before it complete one.
bool EndsWithCrLf(CXXFile& file, uint64_t start, uint64_t end) {
  if (end - start < 2) return false;
  // Bytes in memory are looked at in place: a read of two bytes through
  // the file would copy its whole block.
  if (const std::optional<std::string_view> memory = BytesInMemory(file, end - 2, end)) return *memory == "\r\n";
  char last[2] = {};
  file.Seek(static_cast<int64_t>(end - 2), SeekOrigin::Begin);
  return file.Read(last, 2) == 2 && last[0] == '\r' && last[1] == '\n';
}

// Converts bytes of a code page to UTF-16 (NFC) and appends them, through
// the HTML filter when one is given.
class PartTextSink {
 public:
  PartTextSink(CAMB& block, int codePage, bool html)
      : m_block(block), m_filter(codePage, false, true), m_html(html ? std::make_unique<CHtmlFilter>() : nullptr) {}

  void Take(std::string_view bytes) { Put(m_filter.Convert(bytes)); }
  bool Full() const { return m_block.IsFull(); }
  // Must follow the last Take. The character set filter is flushed first because what it still
  // held has to pass through the HTML filter, which is flushed after it.
  void Finish() {
    Put(m_filter.Flush());
    if (m_html) m_block.AppendChars(m_html->Flush());
  }

 private:
  void Put(std::u16string_view text) {
    if (text.empty()) return;
    m_block.AppendChars(m_html ? m_html->Convert(text) : text);
  }

  // Held by reference, so the block must outlive the sink.
  CAMB& m_block;
  CCharSetStringToWideCharFilter m_filter;
  std::unique_ptr<CHtmlFilter> m_html;
};

void ConvertRange(CXXFile& file, uint64_t start, uint64_t end, PartTextSink& sink) {
  FileRegionReader reader(file, start, end, kConvertPiece);
  // A piece may end in the middle of a multibyte character, so one sink has to see all pieces in
  // order. A full block ends the loop early, and Finish runs in either case.
  for (std::string_view piece = reader.Next(); !piece.empty() && !sink.Full(); piece = reader.Next()) sink.Take(piece);
  sink.Finish();
}

// A part that names no charset the program knows is read as UTF-8 when its
// bytes are valid UTF-8 holding a multibyte sequence, as header bytes are:
// such bytes are practically never Japanese legacy text. Otherwise the
// part's code page holds.
int BodyCodePage(const CSMDPartInfo& part, CXXFile& file, uint64_t start, uint64_t end) {
  if (!part.header.charset.empty() && FindCharsetEntry(part.header.charset) != nullptr) return part.codePage;
  EightBitUtf8Scan scan;
  FileRegionReader reader(file, start, end, kConvertPiece);
  for (std::string_view piece = reader.Next(); !piece.empty() && scan.StillValid(); piece = reader.Next()) {
    scan.Feed(piece);
  }
  return scan.Result() ? kCodePageUtf8 : part.codePage;
}

void AppendLine(CAMB& block, std::string_view line, int codePage) {
  block.AppendChars(ConvertToUnicode(line, codePage, false, true));
  block.AppendChars(kCrLf);
}

// start is a position in m_text as FileRegionLines reports it, which lets the tail be compared
// with the head lines in WriteShortenedPartText.
struct RegionLine {
  std::string text;
  uint64_t start;
};

bool IsNonEmpty(const std::string& line) { return !line.empty(); }

}  // namespace

void AppendDecodedHeader(CAMB& block, const HeaderLines& lines, int codePage) {
  for (size_t i = 0; i < lines.size();) {
    size_t next = i + 1;
    const std::string field = UnfoldHeaderField(lines, i, next);
    block.AppendChars(DecodeHeaderText(field, codePage, true));
    block.AppendChars(kCrLf);
    i = std::max(next, i + 1);
  }
  // The blank line is written even when there are no header lines, which is why WriteDisplayText
  // tests for an empty list before calling.
  block.AppendChars(kCrLf);
}

void CSuperMailDecoder::WriteDisplayText(CXXFile& text, uint64_t base, uint32_t flags, HeaderDisplayMode headerMode,
                                         const std::vector<std::string>& fieldNames, CXXFile* cache,
                                         uint64_t cacheOffset) {
  const SourceScope source(*this, text, base);
  m_display.Reset();
  if (!m_mail->parts.empty()) {
    const HeaderLines lines = ReadDisplayHeaderLines(*m_mail->parts.front(), headerMode, fieldNames);
    if (!lines.empty()) AppendDecodedHeader(m_display, lines, m_mail->parts.front()->codePage);
  }
  bool written = false;
  // The loop sits behind the header so that a mail of headers alone still shows them, and it stops
  // once the block is full.
  for (size_t i = 0; i < m_mail->parts.size() && !m_mail->headerOnly && !m_display.IsFull(); ++i) {
    const CSMDPartInfo& part = *m_mail->parts[i];
    if (part.kind == kPartInlineText || part.kind == kPartTextAfter) {
      // Parts are written without their own final line break, and the separator goes only between
      // two of them. The first needs none, as the header already ends with a blank line.
      if (written) m_display.AppendChars(kSeparator);
      if (!WriteFromUnicodeCache(m_display, i, true, cache, cacheOffset, true)) {
        WriteTextPartText(m_display, part, true, nullptr, false);
      }
      written = true;
    } else if (part.kind == kPartLeaf && IsInlineHtmlHeader(part.header) &&
               (flags & (DecodeOutputFlags::kHtmlAsText | DecodeOutputFlags::kHtmlAsSource)) != 0) {
      if (written) m_display.AppendChars(kSeparator);
      WriteHtmlDisplay(m_display, i, flags, cache, cacheOffset, true);
      written = true;
    }
  }
  m_display.Finish();
}

// One inline HTML part, as extracted text (flag 1) or as its source (flag 2),
// between marker lines when flag 32 asks for them.
void CSuperMailDecoder::WriteHtmlDisplay(CAMB& block, size_t index, uint32_t flags, CXXFile* cache,
                                         uint64_t cacheOffset, bool noTrailingBreak) {
  const CSMDPartInfo& part = *m_mail->parts[index];
  const bool markers = (flags & DecodeOutputFlags::kMarkers) != 0;
  // Text wins when both HTML flags are set. Only the text form is looked up in the cache, so a
  // cached body of an inline HTML part has to be the extracted text; the source form is decoded
  // each time.
  const bool asText = (flags & DecodeOutputFlags::kHtmlAsText) != 0;
  if (markers) {
    block.AppendChars(RuleLine());
    block.AppendChars(asText ? kHtmlTextStart : kHtmlSourceStart);
  }
  if (asText) {
    if (!WriteFromUnicodeCache(block, index, true, cache, cacheOffset, noTrailingBreak)) {
      WriteTextPartText(block, part, noTrailingBreak, nullptr, true);
    }
  } else {
    WriteTextPartText(block, part, noTrailingBreak, nullptr, false);
  }
  if (markers) {
    block.AppendChars(asText ? kHtmlTextEnd : kHtmlSourceEnd);
    block.AppendChars(RuleLine());
  }
}

void CSuperMailDecoder::WriteFullText(CXXFile& text, uint64_t base, uint32_t flags, CXXFile* cache,
                                      uint64_t cacheOffset) {
  // Marker lines and non-text parts are forced on here, whatever the caller's flags say; the
  // choice between HTML as text and as source stays with the caller.
  OutputText(text, base, m_display, flags | DecodeOutputFlags::kMarkers | DecodeOutputFlags::kNonTextParts, cache,
             cacheOffset);
  m_display.Finish();
}

void CSuperMailDecoder::OutputText(CXXFile& text, uint64_t base, CAMB& block, uint32_t flags, CXXFile* cache,
                                   uint64_t cacheOffset) {
  const SourceScope source(*this, text, base);
  for (size_t i = 0; i < m_mail->parts.size(); ++i) {
    const CSMDPartInfo& part = *m_mail->parts[i];
    if (!WriteFromUnicodeCache(block, i, false, cache, cacheOffset, false)) WritePartHeaderText(block, i);
    // With headerOnly set, the loop ends after the first part's header, so no body is written.
    if (m_mail->headerOnly) break;
    const bool inlineHtml = part.kind == kPartLeaf && IsInlineHtmlHeader(part.header);
    const bool nonText = (flags & DecodeOutputFlags::kNonTextParts) != 0;
    if (part.kind == kPartInlineText || part.kind == kPartTextAfter) {
      if (!WriteFromUnicodeCache(block, i, true, cache, cacheOffset, false)) {
        WriteTextPartText(block, part, false, nullptr, false);
      }
    } else if (inlineHtml && (flags & DecodeOutputFlags::kHtmlAsText) != 0) {
      WriteHtmlDisplay(block, i, flags, cache, cacheOffset, false);
    } else if (inlineHtml && (flags & DecodeOutputFlags::kHtmlAsSource) != 0) {
      WriteTextPartText(block, part, false, nullptr, false);
    } else if ((part.kind == kPartContainer || part.kind == kPartEpilogue) && nonText) {
      // These go out as they stand in the mail, with no transfer decoding and in the part's own
      // code page.
      WriteRawPartText(block, part);
    } else if ((part.kind == kPartUuencode || part.kind == kPartBinHex || part.kind == kPartLeaf) && nonText) {
      // An inline HTML part also lands here when neither HTML flag is set, and is then shown by
      // its raw lines.
      WriteShortenedPartText(block, part);
    }
  }
}

// A non-null lineBreakDropped makes this leave out the final line break and report it there, so
// noTrailingBreak then has no effect. With a null pointer, noTrailingBreak alone decides. A part
// with keepsFinalLineBreak set neither loses nor gains a break here.
void CSuperMailDecoder::WriteTextPartText(CAMB& block, const CSMDPartInfo& part, bool noTrailingBreak,
                                          bool* lineBreakDropped, bool html) {
  if (lineBreakDropped != nullptr) *lineBreakDropped = false;
  const TransferDecoding decoding = SelectTransferDecoding(part);
  const uint64_t start = Absolute(part.ContentStart());
  // The maximum turns a part whose end lies before its content into an empty range instead of a
  // negative one.
  uint64_t end = Absolute(std::max(part.End(), part.ContentStart()));
  if (decoding == TransferDecoding::None || decoding == TransferDecoding::Unknown) {
    if (!part.keepsFinalLineBreak && (noTrailingBreak || lineBreakDropped != nullptr) &&
        EndsWithCrLf(*m_text, start, end)) {
      // Unencoded text is read straight from the mail, so the break is dropped by shortening the
      // range: 100 to 150 becomes 100 to 148.
      end -= 2;
      if (lineBreakDropped != nullptr) *lineBreakDropped = true;
    }
    PartTextSink sink(block, BodyCodePage(part, *m_text, start, end), html);
    ConvertRange(*m_text, start, end, sink);
    return;
  }

  std::unique_ptr<CXXFile> storage;
  std::filesystem::path diskPath;
  // BinHex runs can grow a short region many times over, so its data never
  // goes into memory whatever the region's length.
  if (part.length >= kMemoryPartLimit || decoding == TransferDecoding::BinHex) {
    const std::optional<std::filesystem::path> path = CreateDecoderTempFile("SMD");
    storage = std::make_unique<CXXFile>(kTempFileBlock);
    if (!path || !storage->Open(*path, CFileMode::modeReadWrite | CFileMode::shareExclusive)) {
      // A path without an open file means the temporary file was created but could not be opened,
      // so it is removed here. The part then adds nothing to the block, and Report carries the
      // failure.
      if (path) {
        std::error_code ignored;
        std::filesystem::remove(*path, ignored);
      }
      Report(path ? *path : DecoderTempFolder() / "SMD", u" 一時ファイルを作成できません。");
      return;
    }
    diskPath = *path;
  } else {
    storage = std::make_unique<CXXMemFile>();
    (void)storage->Open("memfile", CFileMode::modeCreate | CFileMode::modeReadWrite);
  }
  // A damaged encoding still shows: the reader sees whatever decoded, as far
  // as it went, rather than nothing.
  (void)DecodeTransferToFile(decoding, part.keepsFinalLineBreak != 0, *m_text, start, end, *storage);
  // After decoding, the break is not looked for in the data but taken as absent: it is reported as
  // dropped, added as CR LF for a caller that wants it, or left out.
  if (!part.keepsFinalLineBreak) {
    if (lineBreakDropped != nullptr) {
      *lineBreakDropped = true;
    } else if (!noTrailingBreak) {
      storage->Write("\r\n", 2);
    }
  }
  // Measured after the write above, so an added line break is converted with the rest.
  const uint64_t length = storage->GetLength();
  // The code page is judged on the decoded bytes. The encoded ones would not do: base64, for one,
  // is plain ASCII and never shows a UTF-8 sequence.
  PartTextSink sink(block, BodyCodePage(part, *storage, 0, length), html);
  ConvertRange(*storage, 0, length, sink);
  // The file object goes before the removal, because Windows does not delete a file that is still
  // open with exclusive sharing. diskPath is empty when the data was in memory.
  storage.reset();
  if (!diskPath.empty()) {
    std::error_code ignored;
    std::filesystem::remove(diskPath, ignored);
  }
}

void CSuperMailDecoder::WriteRawPartText(CAMB& block, const CSMDPartInfo& part) {
  PartTextSink sink(block, part.codePage, false);
  ConvertRange(*m_text, Absolute(part.ContentStart()), Absolute(std::max(part.End(), part.ContentStart())), sink);
}

// Shows the start and the end of a part's raw lines with an omission line between them. A part too
// short to leave anything out, or whose head and tail meet, is written whole by writeAll instead.
void CSuperMailDecoder::WriteShortenedPartText(CAMB& block, const CSMDPartInfo& part) {
  const uint64_t start = Absolute(part.ContentStart());
  const uint64_t end = Absolute(std::max(part.End(), part.ContentStart()));
  // A run of empty lines is written as at most kMaxEmptyRun of them: this
  // view only samples a part's raw lines, and neither it nor the memory
  // used may grow with a hostile run of millions.
  const auto writeEmpty = [&](uint64_t count) {
    for (uint64_t i = 0; i < std::min<uint64_t>(count, kMaxEmptyRun); ++i) AppendLine(block, {}, part.codePage);
  };
  const auto writeAll = [&] {
    FileRegionLines all(*m_text, start, end);
    std::string line;
    uint64_t empties = 0;
    while (all.Next(line)) {
      if (line.empty()) {
        // Empty lines are only counted and written once the next non-empty line or the end is
        // reached, so a run of 25 comes out as 10.
        ++empties;
        continue;
      }
      writeEmpty(std::exchange(empties, 0));
      AppendLine(block, line, part.codePage);
    }
    writeEmpty(empties);
  };

  // The head is its first kHeadLines non-empty lines, each with the number
  // of empty lines in front of it.
  struct HeadLine {
    uint64_t emptyBefore;
    std::string text;
    uint64_t start;
  };
  std::vector<HeadLine> head;
  FileRegionLines lines(*m_text, start, end);
  std::string line;
  uint64_t empties = 0;
  // The size is tested before Next, so no line after the fifth non-empty one is consumed and
  // Position tells below whether anything follows it.
  while (head.size() < kHeadLines && lines.Next(line)) {
    if (IsNonEmpty(line)) {
      head.push_back({std::exchange(empties, 0), line, lines.LineStart()});
    } else {
      ++empties;
    }
  }
  if (head.size() < kHeadLines || lines.Position() >= end) {
    writeAll();
    return;
  }

  std::vector<RegionLine> tail;
  // The tail is sought in the last kTailBytes only. The inner minimum keeps the unsigned
  // subtraction from wrapping: for a region from 100 to 2000 reading starts at 1488, for one from
  // 100 to 300 at 100.
  FileRegionLines tailLines(*m_text, std::max(start, end - std::min(end, kTailBytes)), end);
  tailLines.Next(line);  // possibly cut
  while (tailLines.Next(line)) tail.push_back({line, tailLines.LineStart()});
  size_t tailFrom = tail.size();
  // Walks back until kTailLines non-empty lines are counted, keeping the empty ones between them.
  // For x, a, (empty), b, c it stops at a, so tailFrom is 1.
  for (int counted = 0; tailFrom > 0 && counted < kTailLines;) {
    --tailFrom;
    if (IsNonEmpty(tail[tailFrom].text)) ++counted;
  }
  // Without a tail, or when the last head line starts at or after the first tail line, the two
  // would repeat lines, so everything is written once.
  if (tailFrom >= tail.size() || head.back().start >= tail[tailFrom].start) {
    writeAll();
    return;
  }
  // The head's lines but its last two: the last non-empty line and the one
  // before it (an empty line, or the non-empty line before).
  const uint64_t lastEmpties = head.back().emptyBefore;
  for (size_t i = 0; i + 1 < head.size(); ++i) {
    writeEmpty(head[i].emptyBefore);
    // With no empty line before the fifth head line, the two lines left out are the fourth and
    // fifth, and the first three are written. With two empty lines before it, the first four are
    // written, then one empty line.
    if (i + 2 == head.size() && lastEmpties == 0) break;
    AppendLine(block, head[i].text, part.codePage);
  }
  if (lastEmpties > 0) writeEmpty(lastEmpties - 1);
  block.AppendChars(OmissionLine());
  for (size_t i = tailFrom; i < tail.size(); ++i) AppendLine(block, tail[i].text, part.codePage);
}

HeaderLines CSuperMailDecoder::ReadDisplayHeaderLines(const CSMDPartInfo& root, HeaderDisplayMode mode,
                                                      const std::vector<std::string>& names) {
  HeaderLines taken;
  if (mode == kHeaderNone) return taken;
  // Only the first part's header is read, up to its first empty line.
  FileRegionLines lines(*m_text, Absolute(root.start), Absolute(root.End()));
  std::string line;
  uint64_t kept = 0;
  bool takingField = false;
  while (lines.Next(line) && !line.empty()) {
    // Lines starting with a hyphen, such as a part's delimiter line, are passed over without
    // changing takingField.
    if (line[0] == '-') continue;
    // A line starting with a blank or tab continues the field above it and shares its fate; only a
    // new field decides afresh. In listed mode a line with no readable name is not taken.
    if (line[0] != ' ' && line[0] != '\t') {
      takingField = mode == kHeaderAll;
      std::string_view cursor = line;
      std::string_view name;
      if (mode == kHeaderListed && ReadHeaderFieldName(cursor, name)) {
        takingField = std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsNoCase(n, name); });
      }
    }
    // The total is tested before a line is added, so the last line taken may go past
    // kMaxHeaderBytes. Each line counts two bytes more for its line break.
    if (takingField && kept < kMaxHeaderBytes) {
      kept += line.size() + 2;
      taken.push_back(line);
    }
  }
  return taken;
}

void CSuperMailDecoder::WritePartHeaderText(CAMB& block, size_t index) {
  const CSMDPartInfo& part = *m_mail->parts[index];
  // Relies on the order of PartKind: kinds above kPartContainer are given no header text.
  if (part.kind > kPartContainer) return;
  const PartHeader header = ReadPartHeaderLines(part);
  if (header.hasDelimiterLine) AppendLine(block, header.delimiterLine, part.codePage);
  AppendDecodedHeader(block, header.lines, part.codePage);
}

void CSuperMailDecoder::WritePartHeader(CXXFile& text, uint64_t base, CAMB& block, size_t part) {
  const SourceScope source(*this, text, base);
  WritePartHeaderText(block, part);
}

void CSuperMailDecoder::DecodePartToText(CXXFile& text, uint64_t base, CAMB& block, size_t index,
                                         bool& lineBreakDropped, HtmlForm html) {
  const SourceScope source(*this, text, base);
  WritePartBody(block, index, lineBreakDropped, html);
}

// Needs a SourceScope already set up, as DecodePartToText does. Kinds other than text and inline
// HTML write nothing and leave lineBreakDropped false.
void CSuperMailDecoder::WritePartBody(CAMB& block, size_t index, bool& lineBreakDropped, HtmlForm html) {
  lineBreakDropped = false;
  const CSMDPartInfo& part = *m_mail->parts[index];
  if (part.kind == kPartInlineText || part.kind == kPartTextAfter) {
    WriteTextPartText(block, part, false, &lineBreakDropped, false);
  } else if (part.kind == kPartLeaf && IsInlineHtmlHeader(part.header)) {
    WriteTextPartText(block, part, false, &lineBreakDropped, html == HtmlForm::Text);
    // The HTML filter turns a final line break into nothing or a blank, never
    // into a line break, so none is owed to the full text.
    if (html == HtmlForm::Text) lineBreakDropped = false;
  }
}

namespace {

// A block that collects into a string, for one part's text.
class StringBlock : public CAMB {
 public:
  // Cut at the first NUL, unlike AppendChars, which takes exactly the count it is given.
  void AppendString(std::u16string_view text) override { m_text.append(UpToNul(text)); }
  void AppendChars(const char16_t* text, size_t count) override { m_text.append(text, count); }
  void AppendChar(char16_t unit) override { m_text.push_back(unit); }
  uint64_t GetLength() const override { return m_text.size(); }
  using CAMB::AppendChars;
  // Moves the text out, so it is called last.
  std::u16string Take() { return std::move(m_text); }

 private:
  std::u16string m_text;
};

}  // namespace

// The dropped line break is not passed on: the text comes back without it. A part that
// WritePartBody does not write gives an empty string.
std::u16string CSuperMailDecoder::PartText(CXXFile& text, uint64_t base, size_t index, HtmlForm html) {
  StringBlock block;
  bool lineBreakDropped = false;
  DecodePartToText(text, base, block, index, lineBreakDropped, html);
  return block.Take();
}

}  // namespace taruvo

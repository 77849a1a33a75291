// Restructuring a stored mail without its attachments.
#include "codec/decode/MailRestructure.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>

#include "codec/region/FileRegion.h"
#include "codec/region/RegionSearch.h"
#include "foundation/ProgramVersion.h"
#include "foundation/dates/MailDate.h"
#include "foundation/files/FileBlocks.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Writes a new mail that keeps the text parts and drops the rest. Restructure filters the old
// header, then takes one of two forms: a single text part holding the note when the mail has no
// inline text, or a multipart/mixed mail with the kept texts and the note last. The helpers draw a
// boundary, look for it in the kept text and copy byte ranges from the source.
void WriteText(CXXFile& file, std::string_view text) { file.Write(text.data(), static_cast<uint32_t>(text.size())); }

// Gives 27 characters such as "=_00042.31999.00007.12345=_", which fit the buffer with their final
// NUL. Each thread seeds a generator of its own, so no lock is needed.
std::string DrawBoundary() {
  thread_local std::mt19937 generator(std::random_device{}());
  std::uniform_int_distribution<int> number(0, 32767);
  char text[32];
  std::snprintf(text, sizeof text, "=_%05d.%05d.%05d.%05d=_", number(generator), number(generator),
                number(generator), number(generator));
  return text;
}

bool IsTextPart(const CSMDPartInfo& part) { return part.kind == kPartInlineText || part.kind == kPartTextAfter; }

// Whether "--" + boundary occurs in the text the new mail keeps.
bool BoundaryOccurs(CXXFile& text, uint64_t base, const CSuperMailDecoder& decoder, const std::string& boundary) {
  bool found = false;
  for (const auto& part : decoder.Parts()) {
    if (!IsTextPart(*part)) continue;
    SearchRegion(text, base + part->start, part->length, "--" + boundary, 0, [&](uint64_t, std::string_view) {
      found = true;
      return false;
    });
    if (found) return true;
  }
  return false;
}

// Without keepFinalBreak one closing CR LF is left out: a range 100 to 150 that ends in CR LF is
// copied as 100 to 148. start must not exceed end, since the difference is unsigned.
void CopyRange(CXXFile& text, uint64_t start, uint64_t end, bool keepFinalBreak, CXXFile& output) {
  if (!keepFinalBreak && end - start >= 2) {
    char last[2] = {};
    text.Seek(static_cast<int64_t>(end - 2), SeekOrigin::Begin);
    if (text.Read(last, 2) == 2 && last[0] == '\r' && last[1] == '\n') end -= 2;
  }
  FileRegionReader reader(text, start, end, kCopyChunk);
  for (std::string_view piece = reader.Next(); !piece.empty(); piece = reader.Next()) WriteText(output, piece);
}

std::string MarkLine() {
  const int64_t now =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return "Comments: restructured by Taruvo " + std::string(kProgramVersionText) + std::string(kProgramVersionSuffix) +
         "; " + FormatMailDate(now);
}

}  // namespace

HeaderLines FilterHeaderLines(const HeaderLines& lines, bool keepContent, bool addMimeVersion) {
  HeaderLines kept;
  bool keeping = false;
  bool hasMimeVersion = false;
  for (const std::string& line : lines) {
    if (line.empty()) break;
    if (line[0] != ' ' && line[0] != '\t') {
      // Continuation lines skip this test and share the fate of their field, so a boundary
      // parameter on a second line goes away with its Content-Type. Ones before the first field
      // are dropped.
      keeping = StartsWithNoCase(line, "Content-") == keepContent;
      if (StartsWithNoCase(line, "Mime-Version")) hasMimeVersion = true;
    }
    if (keeping) kept.push_back(line);
  }
  if (addMimeVersion && !hasMimeVersion) kept.push_back("Mime-Version: 1.0");
  return kept;
}

void WriteHeaderLines(CXXFile& file, const HeaderLines& lines) {
  for (const std::string& line : lines) {
    WriteText(file, line);
    WriteText(file, "\r\n");
  }
  WriteText(file, "\r\n");
}

bool Restructure(CSuperMailDecoder& decoder, CXXFile& text, uint64_t base, std::u16string_view note, CXXFile& output) {
  const auto& parts = decoder.Parts();
  // Must come before the first write, so that a false result leaves the output untouched.
  if (parts.empty() || !decoder.HasNonTextParts()) return false;
  // The old Content-* fields describe a body that is not written as it was; new ones are added
  // below for the form chosen.
  HeaderLines header = FilterHeaderLines(decoder.ReadPartHeaderLines(text, base, *parts.front()).lines, false, true);
  header.push_back(MarkLine());
  const std::string noteBytes = Utf16ToUtf8(note);

  const bool multipart = std::any_of(parts.begin(), parts.end(), [](const auto& p) { return p->kind == kPartInlineText; });
  if (!multipart) {
    header.push_back("Content-Type: text/plain; charset=\"UTF-8\"");
    header.push_back("Content-Transfer-Encoding: 8bit");
    WriteHeaderLines(output, header);
    if (!noteBytes.empty()) {
      WriteText(output, noteBytes);
      if (noteBytes.size() < 2 || noteBytes.compare(noteBytes.size() - 2, 2, "\r\n") != 0) WriteText(output, "\r\n");
    }
    return true;
  }

  std::string boundary = DrawBoundary();
  while (BoundaryOccurs(text, base, decoder, boundary)) boundary = DrawBoundary();
  header.push_back("Content-Type: multipart/mixed; boundary=\"" + boundary + "\"");
  WriteHeaderLines(output, header);
  // The leading CR LF belongs to the delimiter, not to the text before it. That is why CopyRange
  // may drop a part's own final line break.
  const std::string delimiter = "\r\n--" + boundary;
  for (size_t i = 0; i < parts.size(); ++i) {
    const CSMDPartInfo& part = *parts[i];
    // Before an embedded block the line break ends the text's own last line;
    // dropping it would join that line to the text after the block.
    const bool keep = part.keepsFinalLineBreak != 0 ||
                      (i + 1 < parts.size() && (parts[i + 1]->kind == kPartUuencode || parts[i + 1]->kind == kPartBinHex));
    if (part.kind == kPartInlineText) {
      WriteText(output, delimiter + "\r\n");
      WriteHeaderLines(output, FilterHeaderLines(decoder.ReadPartHeaderLines(text, base, part).lines, true, false));
      // The max turns a part that ends before its body start into an empty range.
      CopyRange(text, base + part.bodyStart, base + std::max(part.bodyStart, part.End()), keep, output);
    } else if (part.kind == kPartTextAfter) {
      // Gets no delimiter or header of its own, so text after a removed block continues the body
      // part already open. Inline text, a uuencode block and text after it become one part.
      CopyRange(text, base + part.start, base + part.End(), keep, output);
    }
  }
  if (!noteBytes.empty()) {
    WriteText(output, delimiter + "\r\n");
    WriteText(output, "Content-Type: text/plain; charset=\"UTF-8\"\r\n");
    WriteText(output, "Content-Transfer-Encoding: 8bit\r\n\r\n");
    // The header was already closed by the empty line above, so this one becomes an empty first
    // line of the note.
    WriteText(output, "\r\n");
    WriteText(output, noteBytes);
  }
  WriteText(output, delimiter + "--\r\n");
  return true;
}

}  // namespace taruvo

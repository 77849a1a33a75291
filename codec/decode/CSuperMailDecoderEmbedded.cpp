// Uuencode and BinHex blocks inside plain-text parts become parts of their
// own, so that they are listed as attachments and left out of the text.
#include <algorithm>
#include <cctype>

#include "codec/encoding/CBinHexDecoder.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/region/FileRegion.h"
#include "codec/region/RegionSearch.h"
#include "codec/encoding/UUDecode.h"

namespace taruvo {

namespace {

constexpr std::string_view kBeginPattern = "\r\nbegin ";
constexpr size_t kBeginLookAhead = 512;
constexpr size_t kMaxBeginLine = 512;
constexpr size_t kMaxUuName = 511;
constexpr std::string_view kBinHexPattern = "\r\n(This file must be converted with BinHex 4.0)";

// The file name of a line "begin <octal mode> <name>", or nothing.
std::optional<std::string> ReadBeginLine(std::string_view line) {
  if (line.substr(0, 6) != "begin ") return std::nullopt;
  size_t at = 6;
  while (at < line.size() && isspace(static_cast<unsigned char>(line[at]))) ++at;
  const size_t digits = at;
  while (at < line.size() && line[at] >= '0' && line[at] <= '7') ++at;
  if (at == digits) return std::nullopt;
  while (at < line.size() && isspace(static_cast<unsigned char>(line[at]))) ++at;
  size_t end = at;
  while (end < line.size() && !isspace(static_cast<unsigned char>(line[end])) && end - at < kMaxUuName) ++end;
  if (end == at) return std::nullopt;
  return std::string(line.substr(at, end - at));
}

}  // namespace

void CSuperMailDecoder::ScanEmbeddedBlocks() {
  for (EmbeddedPass pass : {EmbeddedPass::Uuencode, EmbeddedPass::BinHex}) {
    std::vector<std::unique_ptr<CSMDPartInfo>> result;
    size_t budget = kMaxParts > m_building->parts.size() ? kMaxParts - m_building->parts.size() : 0;
    for (auto& part : m_building->parts) {
      if (part->kind == kPartInlineText || part->kind == kPartTextAfter) {
        SplitEmbeddedBlocks(std::move(part), pass, result, budget);
      } else {
        result.push_back(std::move(part));
      }
    }
    m_building->parts = std::move(result);
  }
}

void CSuperMailDecoder::SplitEmbeddedBlocks(std::unique_ptr<CSMDPartInfo> part, EmbeddedPass pass,
                                            std::vector<std::unique_ptr<CSMDPartInfo>>& out, size_t& budget) {
  const uint64_t end = part->End();
  const uint64_t content = part->ContentStart();
  uint64_t from = content >= 2 ? content - 2 : 0;
  // The text before the next block; the part itself (not copied) while no
  // block is found, as in nearly every mail.
  std::unique_ptr<CSMDPartInfo> current;
  // Each block found adds itself and the text after it.
  while (budget >= 2) {
    const std::optional<Block> block =
        pass == EmbeddedPass::Uuencode ? FindUuencodeBlock(from, end) : FindBinHexBlock(from, end);
    if (!block) break;
    if (!current) current = std::make_unique<CSMDPartInfo>(*part);
    current->length = block->start - current->start;
    if (current->length > 0) out.push_back(std::move(current));
    auto piece = std::make_unique<CSMDPartInfo>();
    piece->kind = pass == EmbeddedPass::Uuencode ? kPartUuencode : kPartBinHex;
    piece->start = piece->bodyStart = block->start;
    piece->length = block->end - block->start;
    piece->level = part->level;
    piece->codePage = part->codePage;
    piece->header = part->header;
    piece->header.fileName = ConvertToUnicode(block->name, part->codePage, false, true);
    out.push_back(std::move(piece));
    current = std::make_unique<CSMDPartInfo>();
    current->kind = kPartTextAfter;
    current->start = current->bodyStart = block->end;
    current->level = part->level;
    current->codePage = part->codePage;
    current->header = part->header;
    from = block->end - 2;
    budget -= 2;
  }
  if (!current) current = std::move(part);
  current->length = end - std::min(end, current->start);
  if (current->length > 0) out.push_back(std::move(current));
}

// The scan stays linear in the text: a candidate that fails tells how far
// its data lines were sound, and a later "begin" line inside them would
// decode the same lines and fail the same way, so it is not tried.
std::optional<CSuperMailDecoder::Block> CSuperMailDecoder::FindUuencodeBlock(uint64_t from, uint64_t end) {
  std::optional<Block> found;
  uint64_t failsBelow = 0;
  SearchRegion(*m_text, Absolute(from), end - std::min(end, from), kBeginPattern, kBeginLookAhead,
               [&](uint64_t position, std::string_view bytes) {
                 if (position + 2 < failsBelow) return true;
                 found = AcceptUuencodeBlock(position + 2, bytes.substr(2), Absolute(end), failsBelow);
                 return !found;
               });
  return found;
}

// lineStart: absolute start of the "begin" line; bytes: the text from it on.
// When the block fails after its begin line, failsBelow is raised to the
// position below which any other "begin" line would fail too.
std::optional<CSuperMailDecoder::Block> CSuperMailDecoder::AcceptUuencodeBlock(uint64_t lineStart,
                                                                              std::string_view bytes,
                                                                              uint64_t end, uint64_t& failsBelow) {
  const size_t lineEnd = bytes.find('\n');
  if (lineEnd == std::string_view::npos || lineEnd >= kMaxBeginLine) return std::nullopt;
  std::string_view line = bytes.substr(0, lineEnd);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::optional<std::string> name = ReadBeginLine(line);
  if (!name) return std::nullopt;

  const uint64_t dataStart = lineStart + lineEnd + 1;
  m_text->Seek(static_cast<int64_t>(dataStart), SeekOrigin::Begin);
  uint64_t stoppedAt = 0;
  if (!UUDecodeStream(*m_text, end, nullptr, &stoppedAt)) {
    failsBelow = std::max(failsBelow, stoppedAt);
    return std::nullopt;
  }
  const uint64_t endLine = m_text->GetPosition();
  // A later candidate above the terminating line reaches the same line and
  // the same check of what follows it.
  failsBelow = std::max(failsBelow, endLine);

  // After the line that ends the data: empty lines and lines of a grave
  // accent, then the "end" line.
  FileRegionLines lines(*m_text, endLine, end);
  std::string text;
  if (!lines.Next(text)) return std::nullopt;
  while (lines.Next(text)) {
    if (text.empty() || text[0] == '`') continue;
    if (text.compare(0, 3, "end") != 0) return std::nullopt;
    return Block{lineStart - m_base, lines.Position() - m_base, std::move(*name)};
  }
  return std::nullopt;
}

std::optional<CSuperMailDecoder::Block> CSuperMailDecoder::FindBinHexBlock(uint64_t from, uint64_t end) {
  std::optional<Block> found;
  SearchRegion(*m_text, Absolute(from), end - std::min(end, from), kBinHexPattern, 0,
               [&](uint64_t position, std::string_view) {
                 found = AcceptBinHexBlock(position + 2, Absolute(end));
                 return !found;
               });
  return found;
}

std::optional<CSuperMailDecoder::Block> CSuperMailDecoder::AcceptBinHexBlock(uint64_t lineStart, uint64_t end) {
  // The data must follow the marker line (after blank lines at most): a
  // marker followed by prose is no block, and is rejected without decoding.
  FileRegionLines lines(*m_text, lineStart, end);
  std::string line;
  lines.Next(line);
  bool dataFollows = false;
  while (lines.Next(line)) {
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    dataFollows = line[0] == ':';
    break;
  }
  if (!dataFollows) return std::nullopt;

  m_text->Seek(static_cast<int64_t>(lineStart), SeekOrigin::Begin);
  std::string name;
  if (!BinHexGetName(*m_text, end, name)) return std::nullopt;
  const uint64_t stopped = m_text->GetPosition();
  FileRegionLines rest(*m_text, stopped, end);
  if (stopped < end) rest.Next(line);
  return Block{lineStart - m_base, rest.Position() - m_base, std::move(name)};
}

}  // namespace taruvo

// Planning and writing the message/partial pieces of a built mail.
#include "codec/outgoing/CMailSplitter.h"

#include <cassert>

#include "codec/header/HeaderSafety.h"
#include "codec/outgoing/FileFailureTexts.h"
#include "foundation/files/CFileMode.h"
#include "foundation/files/CXXFile.h"
#include "foundation/files/CopyBuffer.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextCompare.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {
namespace {

const char16_t kTooSmall[] = u"分割サイズが小さすぎるためメールを分割できません。\r\n";
const char16_t kTooManyPieces[] = u"分割数が多すぎるためメールを分割できません。\r\n";
const char16_t kBadId[] = u"メッセージIDに使えない文字があります。\r\n";
const char16_t kBadPiece[] = u"分割したメールの番号が正しくありません。\r\n";
const char16_t kSourceChanged[] = u"分割するメールが変更されたため書き出せません。\r\n";

// Reads one whole line, however long, with its line end; false at the end.
// When keep is null only the length is counted.
bool ReadFullLine(CXXFile& file, std::string* keep, uint64_t& length) {
  std::string piece;
  length = 0;
  if (keep) keep->clear();
  bool any = false;
  while (file.ReadLineWithEnd(piece)) {
    any = true;
    length += piece.size();
    if (keep) *keep += piece;
    if (!piece.empty() && piece.back() == '\n') break;
  }
  return any;
}

void StripLineEnd(std::string& line) {
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (!line.empty() && line.back() == '\r') line.pop_back();
}

uint64_t LinesSize(const std::vector<std::string>& lines) {
  uint64_t total = 0;
  for (const std::string& line : lines) total += line.size() + 2;
  return total;
}

// The id as a quoted string: backslash before every backslash and quote.
std::string QuotedId(std::string_view id) {
  std::string out = "\"";
  for (const char c : id) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

CMailSplitter::Group CMailSplitter::GroupOf(std::string_view line) {
  if (CompareBytesNoCase(line, "Content-", 8) == 0 || CompareBytesNoCase(line, "Message-ID", 10) == 0 ||
      CompareBytesNoCase(line, "MIME-Version", 12) == 0) {
    return Group::Inner;
  }
  if (CompareBytesNoCase(line, "Subject", 7) == 0) return Group::Subject;
  if (CompareBytesNoCase(line, "X-", 2) == 0) return Group::Extension;
  return Group::Outer;
}

void CMailSplitter::ClearPlan() {
  m_outerFields.clear();
  m_extensionFields.clear();
  m_innerFields.clear();
  m_subjectLines.clear();
  m_pieceOffsets.clear();
  m_partialId.clear();
  m_sourceLength = 0;
  m_ready = false;
}

uint64_t CMailSplitter::EnclosingHeaderBound(size_t idLength) const {
  uint64_t size = LinesSize(m_outerFields);
  size += idLength + 30;  // "Message-ID: " and the piece's id
  size += LinesSize(m_subjectLines);
  if (m_subjectLines.empty()) size += 10;  // "Subject: " of a field of our own
  size += idLength + 120;  // MIME-Version, message/partial with id, number and total, "[i/t]"
  size += LinesSize(m_extensionFields);
  return size + 2;
}

Outcome CMailSplitter::Split(const std::filesystem::path& source, int32_t maxPieceSize, std::string_view partialId) {
  try {
    return Plan(source, maxPieceSize, partialId);
  } catch (const CFileException& error) {
    ClearPlan();
    return Failure{error.GetFileName(), kCannotReadWriteFileText};
  }
}

Outcome CMailSplitter::Plan(const std::filesystem::path& source, int32_t maxPieceSize, std::string_view partialId) {
  m_sourcePath = source;
  ClearPlan();
  if (HasControlCharacter(partialId)) {
    return Failure{{}, kBadId};
  }
  CXXFile file(kFileBlockSize);
  if (!file.Open(source, CFileMode::modeRead | CFileMode::shareDenyWrite)) {
    return Failure{source, kCannotOpenFileText};
  }

  Group current = Group::Outer;
  std::string line;
  uint64_t length = 0;
  while (ReadFullLine(file, &line, length)) {
    StripLineEnd(line);
    if (line.empty()) break;
    if (line[0] != ' ' && line[0] != '\t') current = GroupOf(line);
    switch (current) {
      case Group::Outer: m_outerFields.push_back(line); break;
      case Group::Extension: m_extensionFields.push_back(line); break;
      case Group::Inner: m_innerFields.push_back(line); break;
      case Group::Subject:
        m_innerFields.push_back(line);
        m_subjectLines.push_back(line);
        break;
    }
  }

  // The id's own length (its quotes are in the fixed part of the estimate),
  // with the backslashes its escaping adds.
  const size_t idLength = QuotedId(partialId).size() - 2;
  const uint64_t enclosing = EnclosingHeaderBound(idLength);
  const uint64_t first = enclosing + LinesSize(m_innerFields) + 2;
  // Only a body line is measured against the maximum: a mail without one
  // (the header alone larger than a piece) is one piece, as it is.
  const uint64_t max = maxPieceSize > 0 ? static_cast<uint64_t>(maxPieceSize) : 0;

  uint64_t position = file.GetPosition();
  m_pieceOffsets.push_back(position);
  uint64_t used = first;
  while (ReadFullLine(file, nullptr, length)) {
    if (used + length <= max) {
      used += length;
    } else if (m_pieceOffsets.back() != position) {
      // A later line starts a piece of its own, even one larger than the
      // maximum: the line is never cut, and the mail still goes out.
      m_pieceOffsets.push_back(position);
      used = enclosing + length;
    } else {
      // The first piece cannot hold even its first line.
      m_pieceOffsets.clear();
      return Failure{{}, kTooSmall};
    }
    position = file.GetPosition();
  }
  if (m_pieceOffsets.size() > static_cast<size_t>(kMaxPartialPieces)) {
    m_pieceOffsets.clear();
    return Failure{{}, kTooManyPieces};
  }
  m_sourceLength = position;
  m_partialId = std::string(partialId);
  m_ready = true;
  return {};
}

std::string CMailSplitter::PieceHeader(uint32_t number, uint32_t total, std::string_view pieceId) const {
  const std::string numbers = "[" + DecimalString(number) + "/" + DecimalString(total) + "]";
  std::string out;
  for (const std::string& line : m_outerFields) out += line + "\r\n";
  out += "Message-ID: ";
  out += pieceId;
  out += "\r\n";
  if (m_subjectLines.empty()) {
    out += "Subject: " + numbers + "\r\n";
  } else {
    for (const std::string& line : m_subjectLines) out += line + "\r\n";
    out += "\t" + numbers + "\r\n";
  }
  out += "MIME-Version: 1.0\r\n";
  out += "Content-Type: message/partial;\r\n";
  out += "\tid=" + QuotedId(m_partialId) + ";\r\n";
  out += "\tnumber=" + DecimalString(number) + "; total=" + DecimalString(total) + "\r\n";
  for (const std::string& line : m_extensionFields) out += line + "\r\n";
  out += "\r\n";
  if (number == 1) {
    for (const std::string& line : m_innerFields) out += line + "\r\n";
    out += "\r\n";
  }
  return out;
}

Outcome CMailSplitter::WritePiece(size_t index, const std::filesystem::path& output, std::string_view pieceId) {
  try {
    return WritePlannedPiece(index, output, pieceId);
  } catch (const CFileException& error) {
    return Failure{error.GetFileName(), kCannotReadWriteFileText};
  }
}

Outcome CMailSplitter::WritePlannedPiece(size_t index, const std::filesystem::path& output,
                                         std::string_view pieceId) {
  if (!m_ready || index >= m_pieceOffsets.size()) {
    return Failure{{}, kBadPiece};
  }
  if (HasControlCharacter(pieceId)) {
    return Failure{{}, kBadId};
  }
  const uint64_t start = m_pieceOffsets[index];
  const uint64_t end = index + 1 < m_pieceOffsets.size() ? m_pieceOffsets[index + 1] : m_sourceLength;
  const auto total = static_cast<uint32_t>(m_pieceOffsets.size());
  const std::string header = PieceHeader(static_cast<uint32_t>(index + 1), total, pieceId);

  CXXFile source(kFileBlockSize);
  if (!source.Open(m_sourcePath, CFileMode::modeRead | CFileMode::shareDenyWrite)) {
    return Failure{m_sourcePath, kCannotOpenFileText};
  }
  if (source.GetLength() < end) {
    return Failure{{}, kSourceChanged};
  }
  CXXFile out(kFileBlockSize);
  if (!out.Open(output, CFileMode::modeCreate | CFileMode::modeWrite)) {
    return Failure{output, kCannotOpenFileText};
  }
  out.Write(header.data(), static_cast<uint32_t>(header.size()));
  CopyBuffer copier(kCopyChunk);
  copier.CopyStream(out, source, start, end - start);
  out.Close();
  return {};
}

}  // namespace taruvo

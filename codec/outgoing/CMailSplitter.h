// Cuts a built mail file into message/partial pieces (RFC 2046) that each
// stay within a maximum size: Split plans the pieces once, WritePiece writes
// one piece file at a time, reading the source anew.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/outcome/OutcomeFwd.h"

namespace taruvo {

class CMailSplitter {
 public:
  // Reads the source's header, sorts its fields into the enclosing and the
  // inner header and decides where each piece's body starts. maxPieceSize is
  // in bytes; a piece stays within it, except one made of a single later
  // body line that alone is larger, which goes out as a piece of its own.
  // partialId is the id parameter of every piece (a Message-ID with angle
  // brackets). Fails when the source cannot be read, when the first piece
  // cannot hold its header and first body line, when there would be more
  // than 99,999 pieces, or when the id holds a control character; no piece
  // may be written then. A failure's text ends in CR LF.
  Outcome Split(const std::filesystem::path& source, int32_t maxPieceSize, std::string_view partialId);

  // The number of pieces after a successful Split; 0 otherwise.
  size_t PieceCount() const { return m_ready ? m_pieceOffsets.size() : 0; }

  // Writes piece index (from 0) to output, replacing it, with pieceId as its
  // Message-ID. Any order, any number of times. Fails when a file cannot be
  // opened, read or written, the index or id is unusable, or the source
  // is now shorter than the planned piece.
  Outcome WritePiece(size_t index, const std::filesystem::path& output, std::string_view pieceId);

  // Header lines as sorted by Split (for callers that show them).
  const std::vector<std::string>& OuterFields() const { return m_outerFields; }
  const std::vector<std::string>& InnerFields() const { return m_innerFields; }
  const std::vector<std::string>& ExtensionFields() const { return m_extensionFields; }

 private:
  enum class Group { Outer, Inner, Subject, Extension };
  static Group GroupOf(std::string_view line);
  Outcome Plan(const std::filesystem::path& source, int32_t maxPieceSize, std::string_view partialId);
  Outcome WritePlannedPiece(size_t index, const std::filesystem::path& output, std::string_view pieceId);
  void ClearPlan();
  // The header of piece `number` of `total` (1-based), every line with CR LF.
  std::string PieceHeader(uint32_t number, uint32_t total, std::string_view pieceId) const;
  // What the enclosing header of any piece may take at most, for an id of
  // idLength bytes.
  uint64_t EnclosingHeaderBound(size_t idLength) const;

  std::filesystem::path m_sourcePath;
  std::vector<std::string> m_outerFields;
  std::vector<std::string> m_extensionFields;
  std::vector<std::string> m_innerFields;
  std::vector<std::string> m_subjectLines;
  std::string m_partialId;
  std::vector<uint64_t> m_pieceOffsets;
  uint64_t m_sourceLength = 0;
  bool m_ready = false;
};

}  // namespace taruvo

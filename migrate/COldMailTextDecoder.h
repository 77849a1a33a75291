// The decoder of a stored mail that is not MIME: mail the predecessor
// program exchanged, kept as Shift_JIS text with its own head lines, maybe
// followed by Internet header lines, MIME parts, uuencode or BinHex blocks.
// It decides which lines a reader sees and which belong to attachments, and
// writes attachments back out decoded. All state belongs to the object and
// the mail it decoded last, so decoders run on any threads at once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CMailTextDecoder.h"
#include "migrate/OldMailLineScan.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"

namespace taruvo {

class COldMailTextDecoder final : public CMailTextDecoder {
 public:
  // Nested multiparts are split this deep; deeper ones stay as text.
  static constexpr int kMaxNesting = 64;
  // BinHex blocks tried per mail (each may read to the mail's end).
  static constexpr int kMaxBinHexTries = 256;

  // The questions of SavePart go through prompt (the current one unless
  // given); it must outlive the decoder.
  explicit COldMailTextDecoder(UserPrompt* prompt = nullptr);
  ~COldMailTextDecoder() override;
  COldMailTextDecoder(const COldMailTextDecoder&) = delete;
  COldMailTextDecoder& operator=(const COldMailTextDecoder&) = delete;

  // Reads the mail at base + mailStart, mailLength bytes (never more than
  // the file holds), and analyses it. Always true: damaged structure leaves
  // its lines visible and adds no part.
  [[nodiscard]] bool Decode(const DecodeRequest& request) override;
  using CMailTextDecoder::Decode;
  // The visible lines, converted from Shift_JIS; the files are not read again.
  void WriteDisplayText(CXXFile& text, uint64_t base, uint32_t flags, HeaderDisplayMode headerMode,
                        const std::vector<std::string>& fieldNames, CXXFile* cache, uint64_t cacheOffset) override;
  // Every line, hidden or not.
  void WriteFullText(CXXFile& text, uint64_t base, uint32_t flags, CXXFile* cache, uint64_t cacheOffset) override;

  uint32_t GetAttachmentCount() const override { return static_cast<uint32_t>(m_parts.size()); }
  std::u16string GetAttachmentName(uint32_t index) const override;
  void GetAttachmentInfo(uint32_t index, AFI& info) const override;
  // Writes part index decoded into a new file that replaces target once it
  // is whole. An encoding the decoder does not know is asked about (yes:
  // the lines as they stand; no: false, nothing written); damaged
  // quoted-printable or Base64 is saved with a warning (true); a uuencode
  // part without its end line or a BinHex block whose check fails gives
  // false and leaves target as it was. A file that cannot be made is
  // recorded in Failures.
  [[nodiscard]] bool SavePart(CXXFile& text, uint64_t base, uint32_t index,
                              const std::filesystem::path& target) override;
  const std::vector<Failure>& Failures() const override { return m_failures; }
  std::vector<Failure> TakeFailures() override { return std::exchange(m_failures, {}); }

  // The visible text as bytes into a byte-mode search block (the sorter's
  // whole text). Always true.
  bool AppendTextTo(CAMBForSearch& block) const override;
  // The visible lines with their line ends, as stored (Shift_JIS).
  std::string_view VisibleText() const { return m_visible; }
  // The mail as read (up to its first NUL).
  std::string_view Text() const { return {m_textData, m_textSize}; }

  // One attachment: its bytes [first, end) of the text, whole lines.
  struct Part {
    uint32_t first = 0;
    uint32_t end = 0;
    // The name as the mail gives it (Shift_JIS), or a BinHex block's own;
    // converted and made safe only when asked for, as most parts of most
    // mails decoded (by the sorter, the cache, a search) are never named.
    std::string nameBytes;
    std::u16string wideName;
    std::u16string Name() const;  // sanitized; may be empty
    std::u16string extension;  // from the media type; empty for embedded blocks
    std::string encoding;      // lower case; "uuencode", "mac-binhex40" for embedded blocks
    std::string type;          // lower case, as the Content-Type gave it
    std::string subtype;
    std::string charset;       // lower case, text/plain only
    bool lastLineJoined = false;  // the last line's CR LF belongs to the next delimiter
    bool nested = false;          // message/rfc822
  };
  const std::vector<Part>& Parts() const { return m_parts; }
  // Whether line i is hidden from the reader.
  bool IsHidden(size_t line) const;
  // The lines of the text. The analysis works on byte offsets and finds
  // only the lines it looks at; this table of all lines is made when asked.
  size_t LineCount() const {
    if (!m_linesComplete) FindAllLines();
    return m_starts.size() - 1;
  }

 private:
  struct PartHeader;

  // Lines are named by the offset they start at; a line ends after its
  // line feed, the last one maybe at the end of the text without one.
  size_t LineEnd(size_t at) const { return OldMailLineEnd(m_textData, at, m_textSize); }
  std::string_view LineAt(size_t at) const { return {m_textData + at, LineEnd(at) - at}; }
  // The start of the line that ends at end (a line's end, above 0).
  size_t LineStartBefore(size_t end) const;
  bool IsBlankAt(size_t at) const { return at + 1 < m_textSize && m_textData[at] == '\r' && m_textData[at + 1] == '\n'; }
  // Whether the line that ends at end is blank.
  bool IsBlankLineBefore(size_t end) const {
    return end >= 2 && IsBlankAt(end - 2) && (end == 2 || m_textData[end - 3] == '\n');
  }
  // The table of all lines, for the line-numbered calls (and BinHex blocks,
  // whose reader takes lines); the line that starts at offset at.
  void FindAllLines() const;
  size_t LineIndexAt(size_t at) const;
  std::string_view LineText(size_t i) const { return {m_textData + m_starts[i], m_starts[i + 1] - m_starts[i]}; }

  const OldMailTextMarks& Marks() const { return m_marks; }
  void AnalyseBody(size_t at);
  void ClassifyHead();
  // The first line from at whose first byte is one the head looks at, else
  // the end of the text.
  size_t NextHeadLine(size_t at) const;
  size_t HideFoldedField(size_t at);
  // Hidden bytes are kept as ranges of whole lines, ascending, apart from
  // each other (ranges that meet are joined).
  struct HiddenRange {
    uint32_t from;
    uint32_t to;
  };
  void HideBytes(size_t from, size_t to);
  // The first hidden range that begins after at.
  std::vector<HiddenRange>::const_iterator FirstHiddenAfter(size_t at) const;
  bool IsHiddenAt(size_t at) const;
  // Where the first hidden range after at begins, else the end of the text.
  size_t NextHiddenAfter(size_t at) const;
  void BuildVisibleText();
  // What the decoder fills for each mail, whose memory is passed on from
  // one decoder to the next on a thread (COldMailTextDecoderRoom.cpp).
  struct Room {
    OldLineStarts starts;
    std::vector<HiddenRange> hidden;
    std::string visibleCopy;
    std::vector<std::string_view> tokens;
    std::string unescaped;
    std::string field;
    std::vector<Part> parts;
    OldMailTextMarks marks;
  };
  // The room the last decoder on this thread left, else a new one.
  static std::unique_ptr<Room> TakeSpareRoom();
  static void LeaveSpareRoom(std::unique_ptr<Room> room);
  static thread_local std::unique_ptr<Room> s_spareRoom;

  // MIME structure (COldMailTextDecoderMime.cpp).
  // The field whose first line starts at offset at, its folded lines
  // joined; valid until the next call.
  std::string_view ReadField(size_t at) const;
  bool ParseContentType(std::string_view field, PartHeader& header) const;
  // Whether ParseContentType would take field, without reading its parameters.
  bool IsContentTypeField(std::string_view field) const;
  bool ParseTransferEncoding(std::string_view field, PartHeader& header) const;
  bool ParseDisposition(std::string_view field, std::string& name) const;
  // Parts and multipart bodies are the lines of [from, to): from a line's
  // start to a line's end.
  bool ReadPartHeader(size_t from, size_t to, PartHeader& header, size_t& bodyStart) const;
  bool StartsPartField(size_t at) const;
  void ProcessPart(size_t from, size_t to, int depth);
  void SplitMultipart(size_t from, size_t to, std::string_view boundary, int depth);
  std::string_view DelimiterFromText(size_t from);
  // The first line in [from, to) that begins with prefix (not empty), else to.
  size_t NextLineStartingWith(size_t from, size_t to, std::string_view prefix) const;
  void FindTextDelimiter();

  // uuencode and BinHex blocks (COldMailTextDecoderEmbedded.cpp).
  void FindEmbeddedBlocks(size_t from);
  enum class UuScan { Found, NoEnd, RanOut };
  UuScan ScanUuencode(size_t begin, size_t& after) const;
  std::vector<std::string_view> LineViews(bool withHidden) const;
  // The views of lines [from, to) only: saving one block looks at its own
  // lines, not at every line of the article.
  std::vector<std::string_view> LineViews(bool withHidden, size_t from, size_t to) const;

  // Saving (COldMailTextDecoderSave.cpp).
  bool WritePart(const Part& part, CXXFile& out, bool& warn);
  void RecordFailure(Failure failure) override { m_failures.push_back(std::move(failure)); }

  UserPrompt* m_prompt;
  // The room this decoder fills; the references below name its members.
  std::unique_ptr<Room> m_room;
  // The mail is held once, never copied per line: as a view of the file's
  // buffered block when it lies in one, else as a copy of its own. The
  // visible text is the mail itself when no line is hidden, else a copy of
  // its visible runs.
  std::shared_ptr<const uint8_t[]> m_textOwner;
  const char* m_textData = nullptr;
  size_t m_textSize = 0;
  std::string_view m_visible;
  std::string& m_visibleCopy;
  // Where each line starts, then the text's size (line i is
  // [m_starts[i], m_starts[i + 1])), made when first asked for: it grows
  // inside const calls, as a decoder belongs to one thread at a time.
  OldLineStarts& m_starts;
  mutable bool m_linesComplete = false;
  std::vector<HiddenRange>& m_hidden;
  OldMailTextMarks& m_marks;
  std::vector<Part>& m_parts;
  std::vector<Failure> m_failures;
  int m_binHexTries = 0;
  // The delimiter a multipart body without a boundary takes from the text.
  bool m_delimiterKnown = false;
  std::string_view m_textDelimiter;
  size_t m_lastDelimiterAt = 0;
  // Room reused by the fields of a mail: a folded field joined, its tokens
  // and the quoted strings among them that needed unescaping.
  std::string& m_field;
  std::vector<std::string_view>& m_tokens;
  std::string& m_unescaped;
};

}  // namespace taruvo

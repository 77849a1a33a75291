// The decoder of stored MIME mail. Decode cuts the mail into a flat list of
// parts (multiparts walked, uuencode and BinHex blocks inside plain text
// found); every later operation reads the part's bytes again from the
// stored text, so a mail of any size is decoded in bounded memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codec/decode/CAMB.h"
#include "codec/decode/CMailTextDecoder.h"
#include "codec/decode/CSMDPartInfo.h"
#include "codec/decode/CUnicodeCache.h"
#include "codec/decode/DecodedMail.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/encoding/TransferDecoding.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class CSuperMailDecoder : public CMailTextDecoder {
 public:
  // Multiparts nested deeper than this are one leaf part each.
  static constexpr int32_t kMaxNesting = 64;
  // The part list never grows beyond what a cache record can hold; the last
  // listed part then runs to the mail's end.
  static constexpr size_t kMaxParts = 10000;
  // Header lines kept per part (bytes, two counted per line break).
  static constexpr uint64_t kMaxHeaderBytes = 0x300000;
  // Parts decoded into memory below this region length, else into a file
  // (BinHex always into a file: its runs expand).
  static constexpr uint64_t kMemoryPartLimit = 0x300000;
  // A mail must fit the 32-bit lengths of the store.
  static constexpr uint64_t kMaxMailLength = 0xFFFFFFFF;

  // A decoder shows nothing: failures are recorded (Failures) for the
  // caller to show or log, so any thread may decode.
  CSuperMailDecoder() = default;
  ~CSuperMailDecoder() override;

  // False (and no parts) only for a mail longer than kMaxMailLength.
  [[nodiscard]] bool Decode(const DecodeRequest& request) override;
  using CMailTextDecoder::Decode;
  void WriteDisplayText(CXXFile& text, uint64_t base, uint32_t flags, HeaderDisplayMode headerMode,
                        const std::vector<std::string>& fieldNames, CXXFile* cache, uint64_t cacheOffset) override;
  void WriteFullText(CXXFile& text, uint64_t base, uint32_t flags, CXXFile* cache, uint64_t cacheOffset) override;
  // Every part with its header into block (the search text); the caller
  // finishes or reads the block.
  void OutputText(CXXFile& text, uint64_t base, CAMB& block, uint32_t flags, CXXFile* cache, uint64_t cacheOffset);

  uint32_t GetAttachmentCount() const override;
  std::u16string GetAttachmentName(uint32_t index) const override;
  void GetAttachmentInfo(uint32_t index, AFI& info) const override;
  // Writes the attachment through a new temporary file beside target
  // (O_CREAT|O_EXCL|O_NOFOLLOW, 0600) that replaces target once the part is
  // whole; a uuencode or BinHex part that fails to decode leaves target as
  // it was. True when the part decoded without error (a quoted-printable
  // part with a malformed escape is saved, escape as written, but gives
  // false). False also when the file cannot be made, read or written (a
  // failure is recorded).
  [[nodiscard]] bool SavePart(CXXFile& text, uint64_t base, uint32_t index, const std::filesystem::path& target) override;
  bool HasNoEmbeddedFiles() const override;
  uint32_t GetHtmlFlags() const override;
  // A leaf, uuencode or BinHex part exists (the mail has something to remove).
  bool HasNonTextParts() const;

  // Starts from an empty result (the one held before stays whole for
  // whoever shares it).
  void Clear();

  // The result of the last Decode (or Adopt), to share with another thread.
  std::shared_ptr<const DecodedMail> Result() const { return m_mail; }
  // Reads from now on the result another decoder made, as if this one had
  // decoded the mail: texts, attachments and saving work on it unchanged.
  void Adopt(std::shared_ptr<const DecodedMail> mail);

  const std::vector<std::unique_ptr<CSMDPartInfo>>& Parts() const { return m_mail->parts; }
  TransferDecoding SelectTransferDecoding(const CSMDPartInfo& part) const;
  static bool IsInlineHtmlHeader(const CMailHeaderInfo& header);
  static bool IsInlinePlainTextHeader(const CMailHeaderInfo& header);
  // The root's Message-ID (empty when there is none or no part).
  const std::string& RootMessageId() const { return m_mail->RootMessageId(); }
  bool IsHeaderOnly() const { return m_mail->headerOnly; }
  // Whether the parts were taken from a cache record.
  bool FromCache() const { return m_mail->cache != nullptr; }
  // Failures met so far (temporary files that could not be made, a file
  // that could not be saved...), oldest first.
  const std::vector<Failure>& Failures() const override { return m_failures; }
  std::vector<Failure> TakeFailures() override { return std::exchange(m_failures, {}); }

  // The header of a part as read from the stored text.
  struct PartHeader {
    std::string delimiterLine;  // the first line when it begins with '-'
    bool hasDelimiterLine = false;
    HeaderLines lines;
    uint64_t bodyStart = 0;  // relative to the base offset
  };
  // For a part of the mail decoded last, read from text at base.
  PartHeader ReadPartHeaderLines(CXXFile& text, uint64_t base, const CSMDPartInfo& part);

  // Unicode-cache side: the entries (texts not yet placed) and the key.
  size_t BuildCacheRecords(std::vector<UCPARTINFO>& records, uint32_t& key) const;
  // The part-strings blob: the root's Message-ID, then per part type,
  // subtype, charset, transfer encoding, disposition (bytes, each with a NUL)
  // and the decoded file name (UTF-16LE with a NUL unit). Empty without parts.
  std::string WritePartStrings() const;
  // Header and body texts of one part as the cache keeps them.
  void WritePartHeader(CXXFile& text, uint64_t base, CAMB& block, size_t part);
  // How an inline HTML part's body reads: its extracted text or its source.
  enum class HtmlForm { Text, Source };
  // The body of one part, straight into block: a text part's text, an inline
  // HTML part's extracted text or source, nothing for other parts. No header
  // and no marker lines, so no caller cuts them out of a display text. The
  // cache builder and the search both read part bodies through here.
  // lineBreakDropped: a final line break was left out of the text (never so
  // for extracted HTML text, which ends without one anyway).
  void DecodePartToText(CXXFile& text, uint64_t base, CAMB& block, size_t part, bool& lineBreakDropped,
                        HtmlForm html = HtmlForm::Text);
  // The same body as a string, for a caller that wants one part's text.
  std::u16string PartText(CXXFile& text, uint64_t base, size_t part, HtmlForm html = HtmlForm::Text);

 private:
  friend class CSuperMailDecoderTestAccess;

  struct Block {
    uint64_t start = 0;
    uint64_t end = 0;
    std::string name;
  };
  enum class EmbeddedPass { Uuencode, BinHex };

  // The stored text the private operations read (m_text, m_base) for the
  // length of one public call. The one before comes back when the scope
  // ends, also when a read throws, so the decoder never holds a file
  // between calls and the parts it found can serve any caller's file.
  class SourceScope {
   public:
    SourceScope(CSuperMailDecoder& decoder, CXXFile& text, uint64_t base)
        : m_decoder(decoder), m_savedText(decoder.m_text), m_savedBase(decoder.m_base) {
      decoder.m_text = &text;
      decoder.m_base = base;
    }
    ~SourceScope() {
      m_decoder.m_text = m_savedText;
      m_decoder.m_base = m_savedBase;
    }
    SourceScope(const SourceScope&) = delete;
    SourceScope& operator=(const SourceScope&) = delete;

   private:
    CSuperMailDecoder& m_decoder;
    CXXFile* m_savedText;
    uint64_t m_savedBase;
  };

  // The result a Decode builds (m_building) for the length of the walk.
  class BuildingScope {
   public:
    BuildingScope(CSuperMailDecoder& decoder, DecodedMail& mail) : m_decoder(decoder) { decoder.m_building = &mail; }
    ~BuildingScope() { m_decoder.m_building = nullptr; }
    BuildingScope(const BuildingScope&) = delete;
    BuildingScope& operator=(const BuildingScope&) = delete;

   private:
    CSuperMailDecoder& m_decoder;
  };

  PartHeader ReadPartHeaderLines(const CSMDPartInfo& part);
  // The walk.
  void ParseMimeStructure(std::unique_ptr<CSMDPartInfo> part, int32_t level);
  void AppendPart(std::unique_ptr<CSMDPartInfo> part);
  bool Capped() const { return m_building->parts.size() >= kMaxParts; }
  void ScanEmbeddedBlocks();
  void SplitEmbeddedBlocks(std::unique_ptr<CSMDPartInfo> part, EmbeddedPass pass,
                           std::vector<std::unique_ptr<CSMDPartInfo>>& out, size_t& budget);
  std::optional<Block> FindUuencodeBlock(uint64_t from, uint64_t end);
  std::optional<Block> FindBinHexBlock(uint64_t from, uint64_t end);
  std::optional<Block> AcceptUuencodeBlock(uint64_t lineStart, std::string_view from, uint64_t end,
                                           uint64_t& failsBelow);
  std::optional<Block> AcceptBinHexBlock(uint64_t lineStart, uint64_t end);
  void SetFinalLineBreakFlags();
  void BuildAttachmentList();

  // The text output.
  void WriteTextPartText(CAMB& block, const CSMDPartInfo& part, bool noTrailingBreak, bool* lineBreakDropped,
                         bool html);
  // DecodePartToText inside a SourceScope.
  void WritePartBody(CAMB& block, size_t index, bool& lineBreakDropped, HtmlForm html);
  void WriteRawPartText(CAMB& block, const CSMDPartInfo& part);
  void WriteShortenedPartText(CAMB& block, const CSMDPartInfo& part);
  HeaderLines ReadDisplayHeaderLines(const CSMDPartInfo& root, HeaderDisplayMode mode,
                                     const std::vector<std::string>& names);
  void WriteHtmlDisplay(CAMB& block, size_t index, uint32_t flags, CXXFile* cache, uint64_t cacheOffset,
                        bool noTrailingBreak);

  // The Unicode cache.
  bool LoadFromCache(CXXFile& cache, uint64_t offset, bool checkKey, uint32_t key, uint64_t mailLength);
  // Fills the strings of mail's parts from a part-strings blob.
  static bool ReadPartStrings(DecodedMail& mail, const std::string& blob);
  bool WriteFromUnicodeCache(CAMB& block, size_t part, bool body, CXXFile* cache, uint64_t cacheOffset,
                             bool noLineBreak);
  void WritePartHeaderText(CAMB& block, size_t part);

  uint64_t Absolute(uint64_t offset) const { return m_base + offset; }
  void RecordFailure(Failure failure) override { m_failures.push_back(std::move(failure)); }
  void Report(const std::filesystem::path& path, std::u16string_view text);

  // The result every reading operation uses; never null. A decode builds a
  // new one (m_building, set only while Decode runs), so a result already
  // shared never changes.
  std::shared_ptr<const DecodedMail> m_mail = std::make_shared<const DecodedMail>();
  DecodedMail* m_building = nullptr;
  CXXFile* m_text = nullptr;  // set only inside a SourceScope
  uint64_t m_base = 0;
  bool m_capped = false;
  std::vector<Failure> m_failures;
};

// Appends header lines to block: each field joined with its continuation
// lines, encoded words decoded (other bytes by codePage), NFC, each with
// CR LF; then one more CR LF (also when there are no lines).
void AppendDecodedHeader(CAMB& block, const HeaderLines& lines, int codePage);

}  // namespace taruvo

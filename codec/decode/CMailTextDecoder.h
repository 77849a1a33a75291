// The one interface through which windows, sorter, search and cache workers
// turn a stored mail into text, whatever form the mail is stored in. Every
// operation after Decode refers to the mail decoded last.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "codec/decode/AFI.h"
#include "codec/decode/CAMBForDisplay.h"
#include "codec/linebreak/CUniStr.h"
#include "codec/textfile/SiblingFileWrite.h"
#include "foundation/files/CXXFile.h"
#include "platform/outcome/Outcome.h"

namespace taruvo {

class CAMBForSearch;
class SiblingWriteBatch;

// Bits of the text requests.
struct DecodeOutputFlags {
  static constexpr uint32_t kHtmlAsText = 1;
  static constexpr uint32_t kHtmlAsSource = 2;
  static constexpr uint32_t kMarkers = 32;        // marker lines around HTML
  static constexpr uint32_t kNonTextParts = 64;   // containers, epilogues, attachments too
};

// Bits of GetHtmlFlags: what a window offers for the mail's HTML.
struct HtmlFlags {
  static constexpr uint32_t kNonMixedMultipart = 1;  // a multipart other than multipart/mixed
  static constexpr uint32_t kInlineHtml = 2;         // an inline text/html part without a name
};

// Which header lines the display shows.
enum HeaderDisplayMode : int32_t {
  kHeaderNone = 0,
  kHeaderAll = 1,
  kHeaderListed = 2,
};

// The mode a settings value names; a value outside the three modes (a
// hand-edited file) shows no header rather than an unknown selection.
constexpr HeaderDisplayMode HeaderDisplayModeOf(int32_t value) {
  return value >= kHeaderNone && value <= kHeaderListed ? static_cast<HeaderDisplayMode>(value) : kHeaderNone;
}

// What Decode reads: the stored text, the article's offset in it (base), the
// mail's offset within the article and its length; cache (may be null) and
// cacheOffset name the article's Unicode-cache record, which is taken only
// when its key equals key (any key when key is empty).
struct DecodeRequest {
  DecodeRequest(CXXFile& text, uint64_t base, uint64_t mailStart, uint64_t mailLength)
      : text(text), base(base), mailStart(mailStart), mailLength(mailLength) {}

  CXXFile& text;
  uint64_t base = 0;
  uint64_t mailStart = 0;
  uint64_t mailLength = 0;
  bool headerOnly = false;
  bool skipEmbeddedScan = false;
  CXXFile* cache = nullptr;
  uint64_t cacheOffset = 0;
  std::optional<uint32_t> key;
};

class CMailTextDecoder {
 public:
  CMailTextDecoder() = default;
  virtual ~CMailTextDecoder() = default;
  CMailTextDecoder(const CMailTextDecoder&) = delete;
  CMailTextDecoder& operator=(const CMailTextDecoder&) = delete;

  // True when the mail was taken. The decoder keeps no reference to the
  // files after the call: every later operation names the stored text again.
  [[nodiscard]] virtual bool Decode(const DecodeRequest& request) = 0;
  // The same request as positional arguments (checkKey: compare key).
  [[nodiscard]] bool Decode(CXXFile& text, uint64_t base, uint64_t mailStart, uint64_t mailLength, bool headerOnly,
                            bool skipEmbeddedScan, CXXFile* cache, uint64_t cacheOffset, bool checkKey, uint32_t key) {
    DecodeRequest request(text, base, mailStart, mailLength);
    request.headerOnly = headerOnly;
    request.skipEmbeddedScan = skipEmbeddedScan;
    request.cache = cache;
    request.cacheOffset = cacheOffset;
    if (checkKey) request.key = key;
    return Decode(request);
  }
  // Fills the display block (fieldNames: header names without colons, for kHeaderListed).
  virtual void WriteDisplayText(CXXFile& text, uint64_t base, uint32_t flags, HeaderDisplayMode headerMode,
                                const std::vector<std::string>& fieldNames, CXXFile* cache,
                                uint64_t cacheOffset) = 0;
  // Appends every part with its header to the display block and finishes it.
  virtual void WriteFullText(CXXFile& text, uint64_t base, uint32_t flags, CXXFile* cache,
                             uint64_t cacheOffset) = 0;
  virtual CUniStr GetDisplayText() { return m_display.GetText(); }
  // Through the display block's limit.
  virtual void AppendToDisplay(std::u16string_view text) { m_display.AppendString(text); }

  virtual uint32_t GetAttachmentCount() const = 0;
  // index below GetAttachmentCount (checked by assert; empty otherwise).
  virtual std::u16string GetAttachmentName(uint32_t index) const = 0;
  virtual void GetAttachmentInfo(uint32_t index, AFI& info) const = 0;
  // Writes attachment index to target; true when it was decoded without error.
  [[nodiscard]] virtual bool SavePart(CXXFile& text, uint64_t base, uint32_t index, const std::filesystem::path& target) = 0;
  // One attachment to save and the file it goes to.
  struct PartTarget {
    uint32_t index = 0;
    std::filesystem::path target;
  };
  // Saves many attachments as SavePart saves each, but makes their files
  // durable together: one sync of the file system and one of each folder
  // for all of them, not one per file, so that saving every part of a mail
  // of thousands of parts takes time in proportion to them. One result per
  // target, as SavePart gives it.
  std::vector<bool> SaveParts(CXXFile& text, uint64_t base, const std::vector<PartTarget>& targets);
  // True when the last decode found no uuencode or BinHex block in a text part.
  virtual bool HasNoEmbeddedFiles() const { return false; }
  // HtmlFlags bits.
  virtual uint32_t GetHtmlFlags() const { return 0; }
  // The text a sort rule reads, as the stored bytes of what a reader sees,
  // into a byte-mode block; false when the decoder gives none this way (the
  // MIME decoder writes wide text through its own OutputText).
  virtual bool AppendTextTo(CAMBForSearch& block) const { return false; }
  // What went wrong so far (a file that could not be made...), oldest
  // first, for the caller to show; none unless the decoder records them.
  virtual const std::vector<Failure>& Failures() const {
    static const std::vector<Failure> none;
    return none;
  }
  // Hands over what went wrong since the last take and forgets it, so that
  // a window shows each failure once (a part that could not be decoded is
  // missing from the text it shows).
  virtual std::vector<Failure> TakeFailures() { return {}; }

  CAMBForDisplay& DisplayBlock() { return m_display; }

 protected:
  // How SavePart writes its file: into the batch of a SaveParts under way,
  // else through its own sibling (WriteThroughSibling). When write says the
  // data is not whole, an existing target stays as it was (NotWhole); a
  // target that did not exist gets what was written (Kept).
  SiblingWriteResult WriteSavedFile(const std::filesystem::path& target, const std::function<bool(CXXFile&)>& write,
                                    Failure& failure);
  // Keeps a failure for Failures (a decoder that records none drops it).
  virtual void RecordFailure(Failure failure) { (void)failure; }

  CAMBForDisplay m_display;

 private:
  SiblingWriteBatch* m_saveBatch = nullptr;  // set only while SaveParts runs
  size_t m_batchWrites = 0;                   // files it has put in m_saveBatch
};

}  // namespace taruvo

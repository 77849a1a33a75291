// Text of any supported code page to UTF-16, fed in chunks. Holds back an
// incomplete last line, so that a character or an escape sequence is never
// cut between two conversions and normalisation sees whole lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "codec/filter/CKanjiConversionFilter.h"
#include "codec/charset/IcuCodePageConverter.h"
#include "codec/charset/JapaneseToUtf16.h"

namespace taruvo {

class CCharSetStringToWideCharFilter {
 public:
  // Bytes held back while no line break comes, before they are converted anyway.
  static constexpr size_t kHoldBackBytes = 0x100000;
  static constexpr size_t kHoldBackUtf16Bytes = 0x200000;

  // codePage: a Windows code page, kCodePageJisByEscapes or
  // kCodePageUtf16ByBom. checkBom counts only for UTF-8 and the UTF-16 pages:
  // a leading byte-order mark is then skipped (and, for UTF-16 by mark,
  // decides the byte order; no mark means big-endian). The mark is judged
  // once its whole length has arrived, however the first chunks are cut.
  // normalize: NFC.
  CCharSetStringToWideCharFilter(int codePage, bool checkBom, bool normalize);
  virtual ~CCharSetStringToWideCharFilter();
  CCharSetStringToWideCharFilter(const CCharSetStringToWideCharFilter&) = delete;
  CCharSetStringToWideCharFilter& operator=(const CCharSetStringToWideCharFilter&) = delete;

  // Feeds the next chunk; returns the text of everything up to and including
  // the last line break seen so far (or of everything, when too much is held),
  // else nothing. Valid until the next call.
  virtual std::u16string_view Convert(std::string_view input);
  // The text of everything held back; called once after the last chunk.
  virtual std::u16string_view Flush();

  // The code page the bytes are finally converted from (932 for the Japanese
  // pages and for pages without a converter).
  int EffectiveCodePage() const { return m_effectiveCodePage; }

 private:
  size_t MarkLength() const;
  void TakeAfterMarkCheck();
  void CheckByteOrderMark(std::string_view& input);
  void StartUtf16(bool bigEndian);
  // Take and its helpers return the text of the finished lines: the one-pass
  // decoders and code page 932 write it once, into m_units; the others
  // append to m_output.
  std::u16string_view Take(std::string_view input);
  std::u16string_view TakeDirect(std::string_view input);
  std::u16string_view TakeShiftJis(std::string_view bytes);
  void TakeUtf16(std::string_view units);
  void TakeBytes(std::string_view bytes);
  void DecodeBytes(std::string_view bytes, bool last);
  void DecodeUnits(std::string_view units);
  // Room for units units at the start of m_units, the first keep kept.
  char16_t* ReserveUnits(size_t keep, size_t units);
  std::u16string_view Finish(std::u16string_view text);

  int m_requestedCodePage;
  int m_effectiveCodePage;
  bool m_checkBom;
  bool m_normalize;
  bool m_utf16 = false;
  bool m_bigEndian = false;
  std::unique_ptr<CKanjiConversionFilter> m_filter;
  std::unique_ptr<IcuCodePageConverter> m_icu;
  std::unique_ptr<JapaneseToUtf16Decoder> m_direct;  // ISO-2022-JP and EUC-JP
  std::string m_bomPrefix;  // first bytes, until the mark can be judged
  std::string m_held;
  std::unique_ptr<char16_t[]> m_units;
  size_t m_unitsCapacity = 0;
  // The converted text of an unfinished line (m_direct), in m_units.
  size_t m_heldUnitsStart = 0;
  size_t m_heldUnits = 0;
  std::u16string m_output;
};

// The whole text converted at once (no byte-order-mark check: a mark becomes
// U+FEFF), each NUL made a space and, with lineBreaksToSpaces, each CR and LF too.
std::u16string ConvertToUnicode(std::string_view bytes, int codePage, bool lineBreaksToSpaces, bool normalize);

// units with every NUL made a space, and every CR and LF too when asked.
std::u16string CopyWideText(std::u16string_view units, bool lineBreaksToSpaces);

}  // namespace taruvo

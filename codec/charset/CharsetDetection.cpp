// Charset guessing by counting what each candidate encoding would call an error.
#include "codec/charset/CharsetDetection.h"

#include <vector>

#include "codec/charset/Utf8Lead.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

// Guesses a code page by reading the same bytes under several encodings at once. A byte-order mark
// settles it; otherwise Feed hands each byte to small state machines that count errors and telling
// signs, and Decide compares the counts. Their states carry over from block to block, so a
// character split between blocks is judged as a whole. An ISO-2022-JP escape ends the feeding
// early, since nothing later can change the answer.
constexpr uint8_t kEsc = 0x1B;

bool IsBase64(uint8_t b) {
  return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '+' || b == '/';
}

// A byte-order mark at the start, or 0.
int CodePageByMark(std::string_view head, bool& uncertain) {
  // substr clips to what is there, so input shorter than a mark simply compares unequal.
  auto starts = [&](std::string_view mark) { return head.substr(0, mark.size()) == mark; };
  uncertain = false;
  if (starts("\xFF\xFE")) return 1200;
  if (starts("\xFE\xFF")) return 1201;
  if (starts("\xEF\xBB\xBF")) return 65001;
  return 0;
}

}  // namespace

// True on the final byte of ESC $ @, ESC $ B, ESC ( B, ESC ( H or ESC ( J.
bool CharsetDetector::FeedEscape(uint8_t b) {
  switch (m_escape) {
    case 1:
      m_escape = b == '$' ? 2 : b == '(' ? 3 : 0;
      return false;
    case 2:
      m_escape = 0;
      return b == 0x40 || b == 'B';
    case 3:
      m_escape = 0;
      return b == 'B' || b == 'H' || b == 'J';
    default:
      break;
  }
  if (b == kEsc) m_escape = 1;
  return false;
}

void CharsetDetector::FeedShiftJis(uint8_t b) {
  if (m_sjisTrail) {
    m_sjisTrail = false;
    // A broken pair weighs two errors, a stray single byte one.
    if (b == 0x7F || b < 0x40 || b >= 0xFD) m_sjisErrors += 2;
    return;
  }
  if (IsCp932LeadByte(b)) {
    m_sjisTrail = true;
  } else if (b >= 0xA1 && b <= 0xDF) {
    // Half-width katakana is valid but tells against Shift_JIS when Decide has close counts to
    // separate.
    ++m_kana;
  } else if (b == 0x80 || b == 0xA0 || b >= 0xFD) {
    ++m_sjisErrors;
  }
}

void CharsetDetector::FeedEuc(uint8_t b) {
  if (m_eucFollower == 1) {
    m_eucFollower = 0;
    if (b < 0xA1 || b > 0xDF) m_eucErrors += 2;
    return;
  }
  if (m_eucFollower == 2) {
    m_eucFollower = 0;
    if (b < 0xA1 || b > 0xFE) m_eucErrors += 2;
    return;
  }
  if (b == 0x8E) {
    ++m_ss2;
    m_eucFollower = 1;
  } else if (b >= 0xA1 && b <= 0xFE) {
    m_eucFollower = 2;
  } else if (b >= 0x80 && b != 0x8F) {
    ++m_eucErrors;
  }
}

void CharsetDetector::FeedUtf7(uint8_t b) {
  if (m_utf7State == 1) {  // just after '+'
    if (b == '-') {
      m_utf7State = 0;  // "+-" is a plain plus sign
    } else if (IsBase64(b)) {
      m_utf7State = 2;
      m_utf7Count = 1;
    } else {
      ++m_utf7Errors;
      m_utf7State = 0;
      if (b >= 0x80) ++m_utf7Errors;
    }
    return;
  }
  if (m_utf7State == 2) {
    if (IsBase64(b)) {
      // Eight Base64 characters carry 48 bits, exactly three UTF-16 units, so the count starts
      // again. One unit needs three characters and two need six, so a complete run leaves 0, 3 or
      // 6; a run of four leaves 4 and is an error.
      m_utf7Count = (m_utf7Count + 1) % 8;
      return;
    }
    m_utf7State = 0;
    if (m_utf7Count % 3 != 0 || b >= 0x80) {
      ++m_utf7Errors;
    } else if (b == '-') {
      ++m_utf7Sequences;
    }
    return;
  }
  if (b == '+') {
    m_utf7State = 1;
  } else if (b >= 0x80) {
    ++m_utf7Errors;
  }
}

// A length of 1 is treated as a continuation byte and 0 as neutral. A lead of length 3 sets
// m_utf8Need to 2, and the second continuation byte then completes one sequence.
void CharsetDetector::FeedUtf8(uint8_t b) {
  const int length = Utf8LeadLength(b);
  if (m_utf8Need > 0) {
    if (length == 1) {
      if (--m_utf8Need == 0) ++m_utf8Sequences;
      return;
    }
    ++m_utf8Errors;  // broken sequence; this byte starts anew
    m_utf8Need = 0;
  }
  if (length == 1 || length >= 7) {
    ++m_utf8Errors;
  } else if (length >= 2) {
    m_utf8Need = length - 1;
  }
}

bool CharsetDetector::Feed(std::string_view block) {
  if (m_jis) return true;
  for (size_t i = 0; i < block.size(); ++i) {
    const auto b = static_cast<uint8_t>(block[i]);
    if (b >= 0x80) m_high = true;
    if (b == 0) ++((i % 2 == 0) ? m_nulEven : m_nulOdd);
    if (FeedEscape(b)) {
      m_jis = true;
      return true;
    }
    FeedShiftJis(b);
    FeedEuc(b);
    FeedUtf7(b);
    FeedUtf8(b);
  }
  return false;
}

// The order matters: escapes, NULs and UTF-7 runs are tested first because such text may hold no
// high byte and would otherwise be answered as 932.
int CharsetDetector::Decide(bool& uncertain) const {
  uncertain = false;
  if (m_jis) return 50220;
  if (m_nulEven + m_nulOdd > 0) {
    uncertain = true;
    // ASCII letters in UTF-16 have their zero byte first in big-endian order, at even positions,
    // and second in little-endian; a tie gives 1200.
    return m_nulEven > m_nulOdd ? 1201 : 1200;
  }
  if (m_utf7Sequences > 0 && m_utf7Errors == 0) {
    uncertain = true;
    return 65000;
  }
  if (!m_high) return 932;
  if (m_utf8Sequences > 0 && m_utf8Errors == 0) {
    const bool alsoEuc = m_eucErrors == 0 && m_ss2 == 0;
    const bool alsoShiftJis = m_sjisErrors == 0 && m_kana == 0;
    // Valid UTF-8 wins only if neither rival reads the bytes without errors or half-width
    // katakana. It is certain when both rivals had real errors, not just katakana.
    if (!alsoEuc && !alsoShiftJis) {
      uncertain = !(m_eucErrors > 0 && m_sjisErrors > 0);
      return 65001;
    }
    uncertain = true;
  }
  if (m_sjisErrors < m_eucErrors) {
    uncertain = uncertain || m_sjisErrors != 0 || m_kana != 0;
    return 932;
  }
  if (m_sjisErrors > m_eucErrors) {
    uncertain = uncertain || m_eucErrors != 0 || m_ss2 != 0;
    return 51932;
  }
  uncertain = true;
  // With equal errors, the reading with fewer half-width katakana wins, and 932 wins a tie.
  return m_kana <= m_ss2 ? 932 : 51932;
}

int DetectCharset(CXXFile& file, bool& uncertain) {
  std::vector<char> block(kCharsetDetectionBlock);
  file.SeekToBegin();
  const uint32_t headLength = file.Read(block.data(), 3);
  if (int byMark = CodePageByMark(std::string_view(block.data(), headLength), uncertain)) {
    file.SeekToBegin();
    return byMark;
  }
  // The three bytes read for the mark are part of the text and must be counted too.
  file.SeekToBegin();
  CharsetDetector detector;
  for (;;) {
    const uint32_t got = file.Read(block.data(), static_cast<uint32_t>(block.size()));
    if (got == 0 || detector.Feed(std::string_view(block.data(), got))) break;
  }
  file.SeekToBegin();
  return detector.Decide(uncertain);
}

int DetectCharset(std::string_view bytes, bool& uncertain) {
  if (int byMark = CodePageByMark(bytes, uncertain)) return byMark;
  CharsetDetector detector;
  for (size_t at = 0; at < bytes.size(); at += kCharsetDetectionBlock) {
    if (detector.Feed(bytes.substr(at, kCharsetDetectionBlock))) break;
  }
  return detector.Decide(uncertain);
}

}  // namespace taruvo

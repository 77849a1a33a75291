// Recognising UTF-8 among raw 8-bit header bytes.
#include "codec/header/RawHeaderText.h"

#include <algorithm>

namespace taruvo {

namespace {

// Length of the UTF-8 sequence at text[0] when it is a valid multi-byte
// one (no overlong forms, surrogates or values past U+10FFFF), else 0.
size_t Utf8SequenceLength(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  }
  if (length == 0 || text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Whether the bytes are the valid start of a multibyte sequence that more
// bytes could complete.
bool CouldContinue(std::string_view start) {
  std::string padded(start);
  // Completed with the smallest continuation byte the lead allows.
  while (padded.size() < 4) {
    const unsigned char lead = static_cast<unsigned char>(padded[0]);
    unsigned char next = 0x80;
    if (padded.size() == 1 && lead == 0xE0) next = 0xA0;
    if (padded.size() == 1 && lead == 0xF0) next = 0x90;
    padded.push_back(static_cast<char>(next));
    if (Utf8SequenceLength(padded) != 0) return true;
  }
  return false;
}

}  // namespace

bool IsEightBitUtf8(std::string_view text) {
  bool eightBit = false;
  while (!text.empty()) {
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      text.remove_prefix(1);
      continue;
    }
    const size_t length = Utf8SequenceLength(text);
    if (length == 0) return false;
    eightBit = true;
    text.remove_prefix(length);
  }
  return eightBit;
}

void EightBitUtf8Scan::Feed(std::string_view piece) {
  if (!m_valid) return;
  if (!m_held.empty()) {
    // Complete the cut sequence with at most three bytes of this piece.
    const size_t take = std::min<size_t>(piece.size(), 4 - m_held.size());
    m_held.append(piece.substr(0, take));
    const size_t length = Utf8SequenceLength(m_held);
    if (length == 0) {
      if (m_held.size() < 4 && take == piece.size() && CouldContinue(m_held)) return;
      m_valid = false;
      return;
    }
    piece.remove_prefix(length - (m_held.size() - take));
    m_held.clear();
    m_eightBit = true;
  }
  while (!piece.empty()) {
    if (static_cast<unsigned char>(piece.front()) < 0x80) {
      piece.remove_prefix(1);
      continue;
    }
    const size_t length = Utf8SequenceLength(piece);
    if (length == 0) {
      if (piece.size() < 4 && CouldContinue(piece)) {
        m_held.assign(piece);
        return;
      }
      m_valid = false;
      return;
    }
    m_eightBit = true;
    piece.remove_prefix(length);
  }
}

}  // namespace taruvo

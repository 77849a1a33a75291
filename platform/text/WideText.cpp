#include "platform/text/WideText.h"

#include <cstdint>
#include <cstring>

namespace taruvo {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i; rejects overlong forms,
// surrogates and values past U+10FFFF.
char32_t NextUtf8(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    ++i;
    return lead;
  }
  int extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, value = lead & 0x07, minimum = 0x10000;
  } else {
    ++i;
    return kReplacement;
  }
  size_t k = i + 1;
  for (int n = 0; n < extra; ++n, ++k) {
    if (k >= text.size() || (byte(k) & 0xC0) != 0x80) {
      i = k;
      return kReplacement;
    }
    value = (value << 6) | (byte(k) & 0x3F);
  }
  i = k;
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
  return value;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = NextUtf8(text, i);
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string NarrowAscii(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t c : text) out.push_back(static_cast<char>(c));
  return out;
}

namespace {

// The UTF-8 of text without surrogates into out: ASCII four units at a
// time, and the three-byte form (kana, kanji) tested before the two-byte
// one, since Japanese text is mostly those two.
void BmpToUtf8(std::u16string_view text, char* out) {
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    uint64_t four = 0;
    if (end - p >= 4 && (std::memcpy(&four, p, 8), (four & 0xFF80FF80FF80FF80ull) == 0)) {
      for (int k = 0; k < 4; ++k) out[k] = static_cast<char>(p[k]);
      out += 4;
      p += 4;
      continue;
    }
    const char32_t c = *p++;
    if (c < 0x80) {
      *out++ = static_cast<char>(c);
    } else if (c >= 0x800) {
      *out++ = static_cast<char>(0xE0 | (c >> 12));
      *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *out++ = static_cast<char>(0xC0 | (c >> 6));
      *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

}  // namespace

std::string Utf16ToUtf8(std::u16string_view text) {
  // The exact length first, then the bytes written through a pointer: a
  // display text of megabytes is converted without a check of capacity
  // per byte, into a string no larger than it needs.
  // Without surrogates (nearly every text) the count runs without branches,
  // many units a round.
  size_t length = text.size();
  bool surrogates = false;
  for (const char16_t unit : text) {
    length += static_cast<size_t>(unit >= 0x80) + static_cast<size_t>(unit >= 0x800);
    surrogates |= (unit & 0xF800) == 0xD800;
  }
  if (surrogates) {
    length = 0;
    for (size_t i = 0; i < text.size(); ++i) {
      const char16_t unit = text[i];
      if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
        length += 4;  // a pair
        ++i;
      } else {
        length += unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3;  // a lone surrogate becomes U+FFFD, three bytes
      }
    }
  }
  std::string out(length, '\0');
  if (!surrogates) {
    BmpToUtf8(text, out.data());
    return out;
  }
  char* o = out.data();
  const char16_t* p = text.data();
  const char16_t* const end = p + text.size();
  while (p < end) {
    char32_t c = *p++;
    if (c < 0x80) {
      *o++ = static_cast<char>(c);
      continue;
    }
    if (c >= 0xD800 && c <= 0xDBFF && p < end && *p >= 0xDC00 && *p <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (*p++ - 0xDC00);
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    if (c < 0x800) {
      *o++ = static_cast<char>(0xC0 | (c >> 6));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      *o++ = static_cast<char>(0xE0 | (c >> 12));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
      *o++ = static_cast<char>(0xF0 | (c >> 18));
      *o++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      *o++ = static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::filesystem::path PathFromWide(std::u16string_view text) {
  return std::filesystem::path(Utf16ToUtf8(text));
}

std::u16string WideFromPath(const std::filesystem::path& path) { return Utf8ToUtf16(path.native()); }

}  // namespace taruvo

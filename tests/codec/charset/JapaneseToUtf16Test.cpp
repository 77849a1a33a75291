// The one-pass Japanese decoders against the two-step path they replace
// (Shift_JIS byte filter, then the cp932 table): unit for unit the same over
// the mail corpus and over generated text full of escapes, broken pairs and
// stray bytes, however the input is cut.
#include "codec/charset/JapaneseToUtf16.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "codec/encoding/Base64.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/filter/CEUCtoShiftJIS.h"
#include "codec/filter/CJIStoShiftJIS.h"
#include "codec/charset/NormalizeText.h"
#include "platform/text/Cp932.h"
#include "tests/codec/Chunking.h"
#include "tests/codec/MailCorpusParts.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Holds factories, not objects, because the converters carry shift state and half-read pairs from
// call to call; each run needs a fresh one.
struct Encoding {
  const char* name;
  int codePage;
  std::function<std::unique_ptr<CKanjiConversionFilter>()> twoStep;
  std::function<std::unique_ptr<JapaneseToUtf16Decoder>()> direct;
};

const std::vector<Encoding>& Encodings() {
  static const std::vector<Encoding> kEncodings = {
      {"ISO-2022-JP", 50220, [] { return std::make_unique<CJIStoShiftJIS>(); },
       [] { return std::make_unique<JisToUtf16Decoder>(); }},
      {"EUC-JP", 51932, [] { return std::make_unique<CEUCtoShiftJIS>(); },
       [] { return std::make_unique<EucJpToUtf16Decoder>(); }},
  };
  return kEncodings;
}

// The Shift_JIS of the pieces is joined before the table is applied, so a pair that the filter
// gives out in two parts is whole again by then.
std::u16string TwoStep(const Encoding& e, const std::vector<std::string_view>& pieces) {
  auto filter = e.twoStep();
  std::string shiftJis;
  for (std::string_view piece : pieces) shiftJis += filter->Convert(piece);
  return Cp932ToUtf16(shiftJis);
}

std::u16string Direct(const Encoding& e, const std::vector<std::string_view>& pieces) {
  auto decoder = e.direct();
  std::u16string text;
  for (std::string_view piece : pieces) text += decoder->Convert(piece);
  // Flush gives out what the decoder still holds, such as a pair whose second byte never came;
  // without it the end of a cut text would be missing.
  return text += decoder->Flush();
}

// Runs the same pieces through the filter that wraps the decoders, with or without normalization.
std::u16string ThroughFilter(int codePage, bool normalize, const std::vector<std::string_view>& pieces) {
  CCharSetStringToWideCharFilter filter(codePage, false, normalize);
  std::u16string text;
  for (std::string_view piece : pieces) {
    const std::u16string_view part = filter.Convert(piece);
    // Whatever comes before the end is whole lines.
    if (!part.empty() && part.size() < CCharSetStringToWideCharFilter::kHoldBackBytes) {
      // Only parts shorter than kHoldBackBytes have to end in a line break; a longer one may end
      // anywhere. What Flush returns is not checked, since a text may end in the middle of a line.
      EXPECT_TRUE(part.back() == u'\n' || part.back() == u'\r');
    }
    text += part;
  }
  return text += filter.Flush();
}

// A mismatch leaves this function at once, so one bad input reports its first failing cut and the
// caller goes on with the next input.
void ExpectAlike(std::string_view input, const std::string& what) {
  for (const test::Cutting& cutting : test::CuttingsOf(input)) {
    if (cutting.name.starts_with("cut at ")) continue;  // the random chunkings cut enough
    for (const Encoding& e : Encodings()) {
      SCOPED_TRACE(what + ", " + e.name + ", " + cutting.name);
      const std::u16string expected = TwoStep(e, cutting.pieces);
      ASSERT_EQ(Direct(e, cutting.pieces), expected);
      ASSERT_EQ(ThroughFilter(e.codePage, false, cutting.pieces), expected);
      // The expected text is normalized as a whole but the filter works piece by piece, so this
      // also shows that no cut separates a letter from a mark it combines with.
      ASSERT_EQ(ThroughFilter(e.codePage, true, cutting.pieces), NormalizeText(kNormalizationC, expected));
    }
  }
}

// Text of the pieces both decoders meet: escapes whole and cut, SO/SI, pairs
// in and out of range, EUC-JP's SS2/SS3 forms, Shift_JIS and stray bytes.
std::string GeneratedText(unsigned seed, size_t tokens) {
  static const std::vector<std::string> kTokens = {
      "\x1b$B", "\x1b$@", "\x1b(B", "\x1b(J", "\x1b(H", "\x1b(I", "\x1b(", "\x1b$", "\x1b", "\x1b\x1b", "\x1b$A",
      "\x0e", "\x0f", "\r\n", "\n", "\r", "Hello, ", "\x8e\xb1", "\x8e", "\x8f\xb0\xa1", "\x8f", "\xb0\xa1",
      "\xa4\xa2", "\xff\xfe", "\x82\xa0", "\x82", "\x30\x21", "\x24\x22", "\x7f", "\x00"};
  // The standard fixes this generator's output, so the seed named in a failure brings the same
  // text back.
  std::mt19937 gen(seed);
  std::string text;
  for (size_t i = 0; i < tokens; ++i) {
    // Four picks beyond the tokens: the first is a random byte, the second an 8-bit pair, and the
    // last two both make a 7-bit pair.
    const unsigned pick = gen() % (kTokens.size() + 4);
    if (pick < kTokens.size()) {
      text += kTokens[pick];
    } else if (pick == kTokens.size()) {
      text += static_cast<char>(gen());  // any byte at all
    } else {  // a pair in the JIS range, as 7-bit or 8-bit bytes
      const char high = pick == kTokens.size() + 1 ? '\x80' : '\0';
      // 0x21 plus 0 to 93 gives 21 to 7E, or A1 to FE with the high bit set. The two bytes are
      // drawn in separate statements, which keeps the order of the draws fixed.
      text += static_cast<char>((0x21 + gen() % 94) | high);
      text += static_cast<char>((0x21 + gen() % 94) | high);
    }
  }
  return text;
}

TEST(JapaneseToUtf16, GeneratedTextDecodesAsTheTwoStepPathDoes) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    // The length runs from 5 tokens, at seed 200, to 204, at seed 199.
    ExpectAlike(GeneratedText(seed, 5 + seed % 200), "seed " + std::to_string(seed));
  }
}

TEST(JapaneseToUtf16, EveryJisCodeAndEveryByteDecodeAsTheTwoStepPathDoes) {
  // One escape opens the double-byte set, then the 65536 byte pairs follow in a single stream, so
  // whatever state an odd pair leaves behind carries over into the next.
  std::string jis = "\x1b$B";
  std::string euc;
  for (int j1 = 0; j1 < 256; ++j1) {
    for (int j2 = 0; j2 < 256; ++j2) {
      jis += static_cast<char>(j1);
      jis += static_cast<char>(j2);
      // The high bit is forced on the first byte only, so the second takes every value, including
      // those that cannot follow a lead byte.
      euc += static_cast<char>(j1 | 0x80);
      euc += static_cast<char>(j2);
    }
  }
  for (const Encoding& e : Encodings()) {
    // Each decoder also gets the text made for the other one, and must still agree with its
    // two-step path.
    for (const std::string& text : {jis, euc}) {
      SCOPED_TRACE(e.name);
      const std::vector<std::string_view> whole = {text};
      EXPECT_EQ(Direct(e, whole), TwoStep(e, whole));
    }
  }
}

TEST(JapaneseToUtf16, CorpusMailDecodesAsTheTwoStepPathDoes) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(test::MailCorpusDir())) {
    if (!entry.is_regular_file()) continue;
    ExpectAlike(test::ReadFileBytes(entry.path()), entry.path().filename().string());
    ++files;
  }
  // Without this an empty corpus folder would pass without a single comparison.
  EXPECT_GT(files, 0u);
  for (const test::CorpusPart& part : test::EncodedCorpusParts()) {
    // In the mail files these parts are only base64 letters, so they are decoded first to let the
    // decoders meet the bytes inside.
    if (part.encoding == "base64") ExpectAlike(Base64Decode(part.body), part.file.filename().string() + " part");
  }
}

}  // namespace
}  // namespace taruvo

// The JIS X 0201 to JIS X 0208 katakana correspondence.
#include "codec/charset/HalfWidthKana.h"

#include <vector>

#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

using Widening = HalfWidthKanaWidening;

// Searched in order: the voiced pairs come before the single letters, so a
// letter followed by its sound mark becomes one character.
constexpr Widening kWidenings[] = {
    {u"｡", u"。"}, {u"｢", u"「"}, {u"｣", u"」"}, {u"､", u"、"}, {u"･", u"・"}, {u"ｦ", u"ヲ"},
    {u"ｧ", u"ァ"}, {u"ｨ", u"ィ"}, {u"ｩ", u"ゥ"}, {u"ｪ", u"ェ"}, {u"ｫ", u"ォ"}, {u"ｬ", u"ャ"},
    {u"ｭ", u"ュ"}, {u"ｮ", u"ョ"}, {u"ｯ", u"ッ"}, {u"ｰ", u"ー"},
    {u"ｶﾞ", u"ガ"}, {u"ｷﾞ", u"ギ"}, {u"ｸﾞ", u"グ"}, {u"ｹﾞ", u"ゲ"}, {u"ｺﾞ", u"ゴ"},
    {u"ｻﾞ", u"ザ"}, {u"ｼﾞ", u"ジ"}, {u"ｽﾞ", u"ズ"}, {u"ｾﾞ", u"ゼ"}, {u"ｿﾞ", u"ゾ"},
    {u"ﾀﾞ", u"ダ"}, {u"ﾁﾞ", u"ヂ"}, {u"ﾂﾞ", u"ヅ"}, {u"ﾃﾞ", u"デ"}, {u"ﾄﾞ", u"ド"},
    {u"ﾊﾞ", u"バ"}, {u"ﾊﾟ", u"パ"}, {u"ﾋﾞ", u"ビ"}, {u"ﾋﾟ", u"ピ"}, {u"ﾌﾞ", u"ブ"},
    {u"ﾌﾟ", u"プ"}, {u"ﾍﾞ", u"ベ"}, {u"ﾍﾟ", u"ペ"}, {u"ﾎﾞ", u"ボ"}, {u"ﾎﾟ", u"ポ"},
    {u"ｳﾞ", u"ヴ"},
    {u"ｱ", u"ア"}, {u"ｲ", u"イ"}, {u"ｳ", u"ウ"}, {u"ｴ", u"エ"}, {u"ｵ", u"オ"},
    {u"ｶ", u"カ"}, {u"ｷ", u"キ"}, {u"ｸ", u"ク"}, {u"ｹ", u"ケ"}, {u"ｺ", u"コ"},
    {u"ｻ", u"サ"}, {u"ｼ", u"シ"}, {u"ｽ", u"ス"}, {u"ｾ", u"セ"}, {u"ｿ", u"ソ"},
    {u"ﾀ", u"タ"}, {u"ﾁ", u"チ"}, {u"ﾂ", u"ツ"}, {u"ﾃ", u"テ"}, {u"ﾄ", u"ト"},
    {u"ﾅ", u"ナ"}, {u"ﾆ", u"ニ"}, {u"ﾇ", u"ヌ"}, {u"ﾈ", u"ネ"}, {u"ﾉ", u"ノ"},
    {u"ﾊ", u"ハ"}, {u"ﾋ", u"ヒ"}, {u"ﾌ", u"フ"}, {u"ﾍ", u"ヘ"}, {u"ﾎ", u"ホ"},
    {u"ﾏ", u"マ"}, {u"ﾐ", u"ミ"}, {u"ﾑ", u"ム"}, {u"ﾒ", u"メ"}, {u"ﾓ", u"モ"},
    {u"ﾔ", u"ヤ"}, {u"ﾕ", u"ユ"}, {u"ﾖ", u"ヨ"},
    {u"ﾗ", u"ラ"}, {u"ﾘ", u"リ"}, {u"ﾙ", u"ル"}, {u"ﾚ", u"レ"}, {u"ﾛ", u"ロ"},
    {u"ﾜ", u"ワ"}, {u"ﾝ", u"ン"},
    {u"ﾞ", u"゛"}, {u"ﾟ", u"゜"},
};
static_assert(std::size(kWidenings) == 89);

// A widening as code page 932 bytes. from is one byte for a single letter and two for a letter
// with its sound mark.
struct ByteWidening {
  std::string from;
  std::string to;
};

const std::vector<ByteWidening>& ByteWidenings() {
  // Converted once on first use, in the order of kWidenings, since the search relies on pairs
  // coming before single letters.
  static const std::vector<ByteWidening> table = [] {
    std::vector<ByteWidening> bytes;
    for (const Widening& w : kWidenings) bytes.push_back({Utf16ToCp932(w.from), Utf16ToCp932(w.to)});
    return bytes;
  }();
  return table;
}

}  // namespace

std::span<const HalfWidthKanaWidening> HalfWidthKanaWidenings() { return kWidenings; }

std::string WidenHalfWidthKana(std::string_view sjis) {
  const std::vector<ByteWidening>& table = ByteWidenings();
  std::string out;
  // Enough for the worst case, in which each single byte becomes a two-byte character.
  out.reserve(sjis.size() * 2);
  for (size_t i = 0; i < sjis.size();) {
    const auto b = static_cast<unsigned char>(sjis[i]);
    // A double-byte character is copied whole, because its trail can look like half-width
    // katakana: in 0x83 0xB6 the second byte is no letter of its own. A lead at the very end is
    // copied alone, and the loop then stops.
    if (IsCp932LeadByte(b)) {
      out.append(sjis.substr(i, 2));
      i += 2;
      continue;
    }
    const ByteWidening* match = nullptr;
    if (b >= 0xA1 && b <= 0xDF) {
      // The first match wins: 0xB6 0xDE becomes 0x83 0x4B, while 0xB6 before anything else becomes
      // 0x83 0x4A.
      for (const ByteWidening& w : table) {
        // substr clips at the end of the text, so a last letter without a mark cannot match a
        // two-byte entry.
        if (sjis.substr(i, w.from.size()) == w.from) {
          match = &w;
          break;
        }
      }
    }
    if (match == nullptr) {
      out += sjis[i++];
    } else {
      out += match->to;
      // Moves past the sound mark as well when a pair matched, so the mark is not widened a second
      // time.
      i += match->from.size();
    }
  }
  return out;
}

}  // namespace taruvo

// The program's messages broken into lines: the texts seen broken inside a
// word in their boxes, measured in cells (a wide character 2, a narrow 1).
#include "foundation/text/ProseLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace taruvo {
namespace {

// Width in cells, counted per UTF-16 unit: units below 0x100 and the half-width forms 0xFF61 to
// 0xFF9F take 1, the rest 2. "report.pdfを開けません(31)。" is 10 + 12 + 4 + 2 = 28. A surrogate pair
// would count 4.
int Cells(std::u16string_view text) {
  int cells = 0;
  for (char16_t c : text) cells += c < 0x100 || (c >= 0xFF61 && c <= 0xFF9F) ? 1 : 2;
  return cells;
}

// Hands BreakProse this measure, so the limits below are in cells and need no font.
std::vector<std::u16string> Break(std::u16string_view text, int maxCells) { return BreakProse(text, maxCells, Cells); }

TEST(ProseLines, TextsSeenBrokenInsideAWordBreakBetweenWords) {
  struct Case {
    const char* name;
    std::u16string_view text;
    // The limit is inclusive: in the 40-cell case the first line is 20 wide characters, exactly 40
    // cells.
    int maxCells;
    std::vector<std::u16string> lines;
  };
  // A space at a break is dropped: "The quick brown fox" takes 19 of 20 cells and the next line
  // starts at "jumps". Line ends in the text force a break, so two CR LF in a row leave an empty
  // line in the result. A comma is passed over when the line would be too short: after １～３のうち、
  // only 14 of 40 cells would be used.
  const Case kCases[] = {
      {"two sentences that fit stand on one line",
       u"タルボの設定の変更です。サーバー側に設定してあるパスワードを変更するものではありません。", 100,
       {u"タルボの設定の変更です。サーバー側に設定してあるパスワードを変更するものではありません。"}},
      {"two sentences too wide for one break between them",
       u"タルボの設定の変更です。サーバー側に設定してあるパスワードを変更するものではありません。", 80,
       {u"タルボの設定の変更です。", u"サーバー側に設定してあるパスワードを変更するものではありません。"}},
      {"a comma too early for a line gives way to a word's start",
       u"１～３のうち、見えない数字があったら右のボタンを押してください。", 40,
       {u"１～３のうち、見えない数字があったら右の", u"ボタンを押してください。"}},
      {"a sentence too wide breaks after its comma",
       u"文字色と背景色が近い色に設定されていると、ウィンドウ内の文字が見えないことがあります。", 60,
       {u"文字色と背景色が近い色に設定されていると、", u"ウィンドウ内の文字が見えないことがあります。"}},
      {"a katakana word is not split",
       u"タルボのメール送信ダイアログボックスが開き、タルボでメール送信することができます。", 44,
       {u"タルボのメール送信ダイアログボックスが開き、", u"タルボでメール送信することができます。"}},
      {"no line of one character at the end",
       u"メールの表示や検索を高速化するためのUキャッシュに破損や欠落があれば修復します。", 76,
       {u"メールの表示や検索を高速化するためのUキャッシュに破損や欠落があれば", u"修復します。"}},
      {"a question and its path",
       u"データフォルダが存在しません。この場所にタルボのデータを格納するフォルダを作成しますか？\r\n\r\n/home/yamada/TaruvoData",
       60,
       {u"データフォルダが存在しません。", u"この場所にタルボのデータを格納するフォルダを作成しますか？", u"",
        u"/home/yamada/TaruvoData"}},
      {"a number in brackets stays with its sentence",
       u"report.pdfを開けません(31)。この種類のファイルやリンクを開くアプリケーションがありません。", 70,
       {u"report.pdfを開けません(31)。", u"この種類のファイルやリンクを開くアプリケーションがありません。"}},
      {"words of letters break at their spaces", u"The quick brown fox jumps over the lazy dog", 20,
       {u"The quick brown fox", u"jumps over the lazy", u"dog"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Break(c.text, c.maxCells), c.lines);
  }
}

// A piece without any place to break (a long path) is cut where the line is
// full, never past it.
TEST(ProseLines, APieceWithoutABreakIsCutAtTheWidth) {
  const std::u16string path = u"/" + std::u16string(30, u'a');
  const std::vector<std::u16string> lines = Break(path, 12);
  ASSERT_FALSE(lines.empty());
  std::u16string joined;
  for (const std::u16string& line : lines) {
    EXPECT_LE(Cells(line), 12);
    joined += line;
  }
  // Joining gives back all 31 characters, so a forced cut neither drops nor adds one, unlike a
  // break at a space.
  EXPECT_EQ(joined, path);
}

TEST(ProseLines, KindsOfCharacters) {
  struct Case {
    char16_t c;
    ProseKind kind;
  };
  // Full-width ３ shares a kind with A, and the long-vowel mark ー counts as katakana, which makes
  // メール a single run.
  const Case kCases[] = {{u'あ', ProseKind::kHiragana}, {u'ア', ProseKind::kKatakana}, {u'ー', ProseKind::kKatakana},
                         {u'ｱ', ProseKind::kKatakana},  {u'漢', ProseKind::kIdeograph}, {u'々', ProseKind::kIdeograph},
                         {u'A', ProseKind::kAlphanumeric}, {u'３', ProseKind::kAlphanumeric},
                         {u'@', ProseKind::kAlphanumeric}, {u' ', ProseKind::kSpace}, {u'。', ProseKind::kOther},
                         {u'(', ProseKind::kOther}};
  // The cast makes a failure message show the code unit as a number.
  for (const Case& c : kCases) EXPECT_EQ(KindOfProseChar(c.c), c.kind) << static_cast<int>(c.c);
}

}  // namespace
}  // namespace taruvo

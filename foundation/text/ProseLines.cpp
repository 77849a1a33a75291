// Breaking the program's own messages into lines (see ProseLines.h).
#include "foundation/text/ProseLines.h"

#include <optional>

#include "foundation/text/LineBreakDefaults.h"

namespace taruvo {

namespace {

// How good a place to break is: lower is better; none where the sets
// forbid it.
constexpr int kSentenceEnd = 0;
constexpr int kClauseEnd = 1;
constexpr int kWordStart = 2;
constexpr int kKindChange = 3;
constexpr int kInsideWord = 5;
// Fewer visible characters than this make a line too short to stand alone.
constexpr int kShortestLine = 3;

constexpr std::u16string_view kSentenceMarks = u"。！？";
constexpr std::u16string_view kClauseMarks = u"、，";
constexpr std::u16string_view kClosers = u")]}>｣）］｝＞」』】〕》";
constexpr std::u16string_view kOpeners = u"([{<｢（［｛＜「『【〔《";

bool In(std::u16string_view set, char16_t c) { return set.find(c) != std::u16string_view::npos; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

std::optional<int> BreakPriority(std::u16string_view line, size_t at) {
  const char16_t before = line[at - 1];
  const char16_t after = line[at];
  if (IsLowSurrogate(after) || after == u' ') return std::nullopt;
  if (In(kDefaultNoBeginChars, after) || In(kDefaultNoEndChars, before)) return std::nullopt;
  if (In(kSentenceMarks, before)) return kSentenceEnd;
  if (In(kClauseMarks, before) || before == u' ' || In(kClosers, before)) return kClauseEnd;
  if (In(kOpeners, after)) return kWordStart;
  if (before == u'/' || before == u'\\') return kKindChange;
  const ProseKind left = KindOfProseChar(before);
  const ProseKind right = KindOfProseChar(after);
  if (left == right && left != ProseKind::kOther) return kInsideWord;
  // After the kana that ends a word (a particle, an ending) the next word
  // begins.
  if (left == ProseKind::kHiragana) return kWordStart;
  return kKindChange;
}

size_t Visible(std::u16string_view piece) {
  size_t count = 0;
  for (char16_t c : piece) count += c != u' ' && !IsLowSurrogate(c) ? 1 : 0;
  return count;
}

std::u16string_view TrimEnd(std::u16string_view piece) {
  while (!piece.empty() && piece.back() == u' ') piece.remove_suffix(1);
  return piece;
}

struct Candidate {
  size_t at;
  int priority;
  int width;
};

// The end of the sentence that begins at `from`: after its mark, or the end.
size_t SentenceEnd(std::u16string_view text, size_t from) {
  for (size_t i = from; i < text.size(); ++i) {
    if (In(kSentenceMarks, text[i])) return i + 1;
  }
  return text.size();
}

// Where the line that starts at `start` of a paragraph too wide for one
// line ends.
size_t ChooseBreak(std::u16string_view text, size_t start, int maxWidth, const ProseWidth& width) {
  std::vector<Candidate> fitting;
  size_t lastFit = start + 1;
  for (size_t at = start + 1; at < text.size(); ++at) {
    const std::u16string_view line = TrimEnd(text.substr(start, at - start));
    const int lineWidth = width(line);
    if (lineWidth > maxWidth) break;
    if (IsLowSurrogate(text[at])) continue;
    lastFit = at;
    const std::optional<int> priority = BreakPriority(text, at);
    if (!priority) continue;
    if (Visible(line) < kShortestLine || Visible(text.substr(at)) < kShortestLine) continue;
    fitting.push_back({at, *priority, lineWidth});
  }
  if (fitting.empty()) return lastFit;
  // A sentence that can stand on a line of its own begins one.
  for (auto it = fitting.rbegin(); it != fitting.rend(); ++it) {
    if (it->priority != kSentenceEnd) continue;
    const size_t next = SentenceEnd(text, it->at);
    if (it->width * 2 >= maxWidth || width(TrimEnd(text.substr(it->at, next - it->at))) <= maxWidth) return it->at;
    break;
  }
  // Otherwise the best place that fills at least half the line, else the
  // best place at all; the later of two equally good places.
  const Candidate* best = nullptr;
  for (bool halfFull : {true, false}) {
    for (const Candidate& c : fitting) {
      if (halfFull && c.width * 2 < maxWidth) continue;
      if (best == nullptr || c.priority <= best->priority) best = &c;
    }
    if (best != nullptr) break;
  }
  return best->at;
}

void BreakParagraph(std::u16string_view text, int maxWidth, const ProseWidth& width,
                    std::vector<std::u16string>& lines) {
  size_t start = 0;
  while (true) {
    const std::u16string_view rest = text.substr(start);
    if (rest.empty() || width(rest) <= maxWidth) {
      lines.emplace_back(rest);
      return;
    }
    const size_t end = ChooseBreak(text, start, maxWidth, width);
    lines.emplace_back(TrimEnd(text.substr(start, end - start)));
    start = end;
    while (start < text.size() && text[start] == u' ') ++start;
    if (start == text.size()) return;
  }
}

}  // namespace

ProseKind KindOfProseChar(char16_t c) {
  if (c == u' ' || c == u'\u3000') return ProseKind::kSpace;
  if (c >= 0x3041 && c <= 0x309F) return ProseKind::kHiragana;
  if ((c >= 0x30A0 && c <= 0x30FF) || (c >= 0xFF66 && c <= 0xFF9F) || (c >= 0x31F0 && c <= 0x31FF)) {
    return ProseKind::kKatakana;
  }
  if ((c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
      c == u'々' || c == u'〆') {
    return ProseKind::kIdeograph;
  }
  if ((c >= u'０' && c <= u'９') || (c >= u'Ａ' && c <= u'Ｚ') || (c >= u'ａ' && c <= u'ｚ')) {
    return ProseKind::kAlphanumeric;
  }
  // Printable ASCII other than brackets keeps together: an address, a
  // file name or a number with its signs is one word.
  if (c > 0x20 && c < 0x7F && !In(kOpeners, c) && !In(kClosers, c)) return ProseKind::kAlphanumeric;
  return ProseKind::kOther;
}

std::vector<std::u16string> BreakProse(std::u16string_view text, int maxWidth, const ProseWidth& width) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    BreakParagraph(text.substr(start, end - start), maxWidth, width, lines);
    if (end == text.size()) break;
    start = end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
  }
  return lines;
}

}  // namespace taruvo

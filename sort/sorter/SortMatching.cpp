/*
 * Decides whether one mail meets one compiled rule. MatchSortParam runs the cheap tests on flags
 * first, then the address and subject texts, then the whole text, and the header fields last; the
 * first condition that fails ends it. The address and subject conditions read text pairs, which
 * CollectCachedHeaderTexts can fill from cached header lines beforehand. Raw and cached header
 * lines take separate paths, but both put the same line mark where lines end before the expression
 * sees the text.
 */
#include "sort/sorter/SortMatching.h"

#include <algorithm>

#include "codec/charset/CharsetNames.h"
#include "codec/decode/CAMBForSearch.h"
#include "codec/decode/CSuperMailDecoder.h"
#include "codec/header/AddressList.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/HeaderFieldLines.h"
#include "foundation/text/TextCompare.h"
#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "store/files/MAILADDATA.h"

namespace taruvo {

namespace {

// Raw headers get one mark for each CR and each LF, so a CRLF gives two; cached headers get one
// mark after each picked line.
constexpr char16_t kSortLineMark = u'\u007F';
// The cached-header text grows in steps of this many units.
constexpr size_t kSortTextStep = 0x80000;

// Bytes 0xA1 to 0xDF lie between the two ranges because they are single-byte half-width katakana
// in code page 932.
bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Field names equal without regard to ASCII case; a double-byte character
// compares exactly, so its second byte never folds.
bool SameFieldNameA(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const auto x = static_cast<unsigned char>(a[i]);
    const auto y = static_cast<unsigned char>(b[i]);
    // The pairs 83 41 and 83 61 are different characters, although 41 and 61 alone are "A" and
    // "a". A lead byte at the very end has no partner and is compared as a single byte.
    if (IsCp932Lead(x) && i + 1 < a.size()) {
      if (x != y || a[i + 1] != b[i + 1]) return false;
      ++i;
      continue;
    }
    const auto up = [](unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; };
    if (up(x) != up(y)) return false;
  }
  return true;
}

// Passes decoded header text on to a search block with every line end
// turned into the line mark, so that a string never runs across two lines
// unnoticed.
class LineMarkingAMB final : public CAMB {
 public:
  explicit LineMarkingAMB(CAMBForSearch& block) : m_block(block) {}
  void AppendString(std::u16string_view text) override { AppendChars(text.data(), text.size()); }
  // The other two append methods end here, so no text reaches the block unmarked. Units are
  // replaced one for one, which keeps the length.
  void AppendChars(const char16_t* text, size_t count) override {
    std::u16string marked(text, count);
    std::replace_if(marked.begin(), marked.end(), [](char16_t c) { return c == u'\r' || c == u'\n'; },
                    kSortLineMark);
    m_block.AppendString(marked);
  }
  void AppendChar(char16_t unit) override { AppendChars(&unit, 1); }
  uint64_t GetLength() const override { return m_block.GetLength(); }

 private:
  CAMBForSearch& m_block;
};

void AppendSortText(std::u16string& text, std::u16string_view part) {
  if (text.size() + part.size() > text.capacity()) {
    // The size never exceeds the capacity, so adding at least the part's size to the capacity
    // always makes room. The large step saves a reallocation for nearly every line of a long
    // header.
    text.reserve(text.capacity() + std::max(kSortTextStep, part.size()));
  }
  text += part;
}

// This is only a prefix test: a line starting with "Subjects" passes for the name "Subject", so
// the caller also asks FindHeaderField.
bool StartsWithNameNoCase(std::u16string_view line, std::u16string_view name) {
  return line.size() >= name.size() && CompareWideNNoCase(line, name, name.size()) == 0;
}

// The whole value is parsed; the first address is picked only at the end of
// CollectCachedHeaderTexts, with front().
void AddFirstAddress(std::u16string_view value, std::vector<ADDRESS_NAME>& list) {
  ParseAddressList(value, list);
}

}  // namespace

void ReleaseSortAddressPair(SortTextPair& pair) {
  pair.bytes.reset();
  pair.wide.reset();
}

// The old text is destroyed before the new one is copied, so the view must not point into this
// pair.
void SetSortTextWide(SortTextPair& pair, std::u16string_view text) {
  ReleaseSortAddressPair(pair);
  pair.wide = std::u16string(text);
}

bool EvaluateSortText(const CTSPItem& expression, const SortTextPair& text) {
  if (text.wide) return expression.Evaluate(MatchSource::Text(*text.wide));
  if (text.bytes) return expression.Evaluate(MatchSource::Cp932(*text.bytes));
  return false;
}

bool EvaluateSortBlock(const CTSPItem& expression, CAMBForSearch* block) {
  if (block == nullptr) return false;
  try {
    if (CXXFile* spill = block->GetSpillFile(); spill != nullptr) {
      const uint64_t units = block->GetLength();
      // The range is given in bytes while the block counts units: 1000 wide units make a range of
      // 2000 bytes.
      return expression.Evaluate(MatchSource::FileRange(*spill, 0, block->IsWide() ? units * 2 : units,
                                                        block->IsWide()));
    }
  } catch (const CFileException&) {
    return false;
  }
  // A block whose spill failed holds only part of the text: no answer.
  if (block->SpillFailed()) return false;
  return block->IsWide() ? expression.Evaluate(MatchSource::Text(block->GetText()))
                         : expression.Evaluate(MatchSource::Cp932(block->GetTextA()));
}

bool MatchRawHeaderFields(const std::vector<std::string>& lines, const std::vector<std::string>& names,
                          const CTSPItem* expression) {
  if (expression == nullptr) return true;
  if (lines.empty()) return false;
  HeaderLines picked;
  bool picking = false;
  for (const std::string& line : lines) {
    // A folded line has no name of its own and shares the fate of the field above it. With the
    // name Subject, the lines "Subject: a", " b" and "To: c" give the first two. A folded line
    // before any field is dropped unless a field was already picked.
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (picking) picked.push_back(line);
      continue;
    }
    if (names.empty()) {
      picking = true;
    } else {
      std::string_view cursor = line;
      std::string_view name;
      picking = ReadHeaderFieldName(cursor, name) &&
                std::any_of(names.begin(), names.end(), [&](const std::string& n) { return SameFieldNameA(n, name); });
    }
    if (picking) picked.push_back(line);
  }
  // All lines are parsed, not just the picked ones, because the charset may come from a field the
  // rule does not name.
  CMailHeaderInfo info;
  (void)info.Parse(lines, HeaderFieldMask::kTransferAndDisposition, -1);
  const int codePage = CharsetNameToCodePage(info.charset);
  // Past its spill size the text is searched in the spill file, so that a
  // long header gives the same answer (also for a negated expression).
  CAMBForSearch block(true);
  LineMarkingAMB marking(block);
  // With nothing picked the expression is still evaluated, so a negated one can hold for a field
  // the mail lacks.
  AppendDecodedHeader(marking, picked, codePage);
  return EvaluateSortBlock(*expression, &block);
}

bool MatchCachedHeaderFields(const std::vector<std::u16string>& lines, const std::vector<std::u16string>& names,
                             const CTSPItem* expression) {
  if (expression == nullptr) return true;
  if (lines.empty()) return false;
  std::u16string text;
  for (const std::u16string& line : lines) {
    for (const std::u16string& name : names) {
      if (!StartsWithNameNoCase(line, name) || !FindHeaderField(line, name)) continue;
      if (!line.empty()) AppendSortText(text, line);
      AppendSortText(text, std::u16string_view(&kSortLineMark, 1));
    }
  }
  return expression->Evaluate(MatchSource::Text(text));
}

void CollectCachedHeaderTexts(const std::vector<std::u16string>& lines, bool sent, bool wantPeer, bool wantSubject,
                              SortTextPair& peer, SortTextPair& subject) {
  std::vector<ADDRESS_NAME> from;
  std::vector<ADDRESS_NAME> replyTo;
  std::u16string recipients;
  for (const std::u16string& line : lines) {
    // Only the subject can end the loop early. A wanted peer address keeps it going to the last
    // line, since a Reply-To may follow the From it overrides.
    if (!wantPeer && !wantSubject) break;
    if (wantPeer && !sent) {
      if (auto value = FindHeaderField(line, u"From")) {
        AddFirstAddress(*value, from);
        continue;
      }
      if (auto value = FindHeaderField(line, u"Reply-To")) {
        AddFirstAddress(*value, replyTo);
        continue;
      }
    } else if (wantPeer && sent) {
      std::optional<std::u16string_view> value = FindHeaderField(line, u"To");
      if (!value) value = FindHeaderField(line, u"Cc");
      if (!value) value = FindHeaderField(line, u"Bcc");
      if (value) {
        std::vector<ADDRESS_NAME> list;
        ParseAddressList(*value, list);
        // Recipients are joined in the order of the header lines, not grouped by field; the comma
        // after each also closes the last one.
        for (const ADDRESS_NAME& address : list) recipients += address.address + u",";
        continue;
      }
    }
    if (wantSubject) {
      if (auto value = FindHeaderField(line, u"Subject")) {
        SetSortTextWide(subject, TrimText(*value));
        wantSubject = false;
      }
    }
  }
  if (!wantPeer) return;
  // A sent mail without recipients gets an empty text, on which an expression is still evaluated.
  // A received mail without an address gets no text at all, and then even a negated expression
  // fails.
  if (sent) {
    SetSortTextWide(peer, recipients);
  } else if (!replyTo.empty()) {
    SetSortTextWide(peer, replyTo.front().address);
  } else if (!from.empty()) {
    SetSortTextWide(peer, from.front().address);
  } else {
    ReleaseSortAddressPair(peer);
  }
}

bool MatchSortParam(const CMailSortParam& rule, CMailInfoForSort& item) {
  if (rule.broken) return false;
  if (rule.headerLinesNeeded && (item.kind & MailKind::kMime) == 0) return false;
  const bool sent = (item.kind & MailKind::kSent) != 0;
  // Bit 1 admits received mail and bit 2 sent mail, so 3 admits both and 0 neither.
  if ((rule.targets & (sent ? 0x2u : 0x1u)) == 0) return false;
  if (rule.ownAccount && !EvaluateSortText(*rule.ownAccount, item.ownAddresses)) return false;
  if (rule.peerAddress && !EvaluateSortText(*rule.peerAddress, item.peerAddress)) return false;
  if ((rule.neededTexts & SortNeeds::kSubject) != 0) {
    const bool noSubject = item.subject.Empty() || (item.subject.wide && item.subject.wide->empty()) ||
                           (item.subject.bytes && item.subject.bytes->empty());
    if (rule.untitled) {
      // An untitled rule accepts a missing or empty subject, and also one its title expression
      // matches, if it has such an expression.
      if (!noSubject && !(rule.title && EvaluateSortText(*rule.title, item.subject))) return false;
    } else if (rule.title && !EvaluateSortText(*rule.title, item.subject)) {
      return false;
    }
  }
  if (rule.wholeText && !EvaluateSortBlock(*rule.wholeText, item.text.get())) return false;
  // Every field condition must hold. Raw lines are preferred to cached ones, and an item with
  // neither fails.
  for (const SortFieldCondition& field : rule.fields) {
    if (!field.expression) continue;
    if (item.rawHeaderLines) {
      if (!MatchRawHeaderFields(*item.rawHeaderLines, field.namesA, field.expression.get())) return false;
    } else if (item.cachedHeaderLines) {
      if (!MatchCachedHeaderFields(*item.cachedHeaderLines, field.names, field.expression.get())) return false;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace taruvo

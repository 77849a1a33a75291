// Match expressions: literal strings combined with AND, OR and NOT and
// grouped with parentheses, compiled into a tree whose leaves hold the
// UTF-16 and the Shift_JIS searcher of their string. A tree only reads
// itself while it is evaluated, so many threads may evaluate one at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/archive/CObject.h"
#include "sort/searcher/CStringSearcher.h"
#include "sort/searcher/CStringSearcherSJIS.h"

namespace taruvo {

class CStringSearcherList;
class CXXFile;

// What one evaluation searches: exactly one of a UTF-16 text, code page 932
// bytes or a range of a file (UTF-16LE or bytes); or nothing, which every
// string counts as found in.
struct MatchSource {
  enum class Kind { None, Wide, Bytes, File };
  Kind kind = Kind::None;
  std::u16string_view wide;
  std::string_view bytes;
  CXXFile* file = nullptr;
  uint64_t offset = 0;
  uint64_t length = 0;
  bool fileWide = false;

  static MatchSource Text(std::u16string_view text) { return {Kind::Wide, text, {}, nullptr, 0, 0, false}; }
  static MatchSource Cp932(std::string_view bytes) { return {Kind::Bytes, {}, bytes, nullptr, 0, 0, false}; }
  static MatchSource FileRange(CXXFile& file, uint64_t offset, uint64_t length, bool wide) {
    return {Kind::File, {}, {}, &file, offset, length, wide};
  }
};

inline constexpr char16_t kMatchNoTokenMessage[] = u"検索文字列が指定されていません。";
inline constexpr char16_t kMatchExtraCloseMessage[] = u"余分な\")\"があります";
inline constexpr char16_t kMatchErrorMessage[] = u"式に誤りがあります。";
// Bounds that keep a hostile expression from exhausting the stack: groups
// nested deeper, or more strings, are refused with kMatchErrorMessage. The
// canonical text of any tree nests no deeper than it has strings, so it
// always parses again.
inline constexpr int kMaxMatchStrings = 1000;
inline constexpr int kMaxMatchNesting = kMaxMatchStrings;

class CTSPItem : public CObject {
 public:
  // The tree of the expression text, or null with the message in error.
  // The text is put in normalisation form C first. Strings compile with
  // the three switches (and kana-sensitive).
  static std::unique_ptr<CTSPItem> Create(std::u16string_view text, std::u16string& error, bool caseSensitive,
                                          bool widthSensitive, bool ignoreBlanks);

  // A read failure of a file range raises CFileException.
  virtual bool Evaluate(const MatchSource& source) const = 0;
  // The canonical text: strings quoted, every operator in parentheses.
  virtual std::u16string ToText() const = 0;
  // Appends a copy of every string's UTF-16 searcher, left to right.
  virtual void RegisterSearchers(CStringSearcherList& list) const = 0;

  bool IsNegated() const { return m_negated; }
  void SetNegated(bool negated) { m_negated = negated; }

 private:
  bool m_negated = false;
};

class CTSPBinaryOperator : public CTSPItem {
 public:
  CTSPBinaryOperator(bool isOr, std::unique_ptr<CTSPItem> left, std::unique_ptr<CTSPItem> right)
      : m_isOr(isOr), m_left(std::move(left)), m_right(std::move(right)) {}

  // False without regard to negation when an operand is missing; the right
  // operand is evaluated only when the left one does not decide.
  bool Evaluate(const MatchSource& source) const override;
  std::u16string ToText() const override;
  void RegisterSearchers(CStringSearcherList& list) const override;

  bool IsOr() const { return m_isOr; }

 private:
  bool m_isOr;
  std::unique_ptr<CTSPItem> m_left;
  std::unique_ptr<CTSPItem> m_right;
};

class CTSPConstant : public CTSPItem {
 public:
  // False when the UTF-16 searcher gives no cell or needs more than 80; a
  // pattern outside code page 932 leaves only the Shift_JIS searcher off.
  bool Compile(std::u16string_view pattern, bool caseSensitive, bool widthSensitive, bool ignoreBlanks);

  bool Evaluate(const MatchSource& source) const override;
  std::u16string ToText() const override;
  void RegisterSearchers(CStringSearcherList& list) const override;

  const CStringSearcher& Searcher() const { return m_searcher; }
  const CStringSearcherSJIS& SearcherSJIS() const { return m_searcherSJIS; }

 private:
  CStringSearcher m_searcher;
  CStringSearcherSJIS m_searcherSJIS;
};

}  // namespace taruvo

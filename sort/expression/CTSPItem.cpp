/*
 * Evaluates compiled match expressions, writes them back as text and collects their searchers.
 * Each of the three jobs descends from an operator to its operands until it reaches the strings,
 * where the searching itself happens. Negation is applied last at each node, to the result the
 * node has already worked out.
 */
#include "sort/expression/CTSPItem.h"

#include "sort/expression/MatchTokens.h"
#include "sort/searcher/CStringSearcherList.h"

namespace taruvo {

bool CTSPBinaryOperator::Evaluate(const MatchSource& source) const {
  if (!m_left || !m_right) return false;
  bool result = m_left->Evaluate(source);
  // A left result equal to m_isOr settles the matter: true for OR, false for AND. Otherwise the
  // right result is the answer, as in true AND x, which is x.
  if (result != m_isOr) result = m_right->Evaluate(source);
  return result != IsNegated();
}

std::u16string CTSPBinaryOperator::ToText() const {
  if (!m_left || !m_right) return {};
  std::u16string text = IsNegated() ? u"NOT(" : u"(";
  text += m_left->ToText();
  text += m_isOr ? u" OR " : u" AND ";
  text += m_right->ToText();
  text += u')';
  return text;
}

void CTSPBinaryOperator::RegisterSearchers(CStringSearcherList& list) const {
  if (m_left) m_left->RegisterSearchers(list);
  if (m_right) m_right->RegisterSearchers(list);
}

bool CTSPConstant::Compile(std::u16string_view pattern, bool caseSensitive, bool widthSensitive,
                           bool ignoreBlanks) {
  (void)m_searcherSJIS.Compile(pattern, caseSensitive, widthSensitive, ignoreBlanks);
  // Only this result decides; the Shift_JIS one is dropped. The last argument makes the search
  // kana-sensitive.
  return m_searcher.Compile(pattern, caseSensitive, widthSensitive, ignoreBlanks, true);
}

bool CTSPConstant::Evaluate(const MatchSource& source) const {
  // Stays true when there is nothing to search, so a negated string then gives false.
  bool found = true;
  switch (source.kind) {
    case MatchSource::Kind::None:
      break;
    case MatchSource::Kind::Wide:
      found = m_searcher.Search(source.wide);
      break;
    case MatchSource::Kind::Bytes:
      found = m_searcherSJIS.Search(source.bytes);
      break;
    case MatchSource::Kind::File:
      found = source.fileWide ? m_searcher.SearchFile(*source.file, source.offset, source.length)
                              : m_searcherSJIS.SearchFile(*source.file, source.offset, source.length);
      break;
  }
  return found != IsNegated();
}

std::u16string CTSPConstant::ToText() const {
  std::u16string text = IsNegated() ? u"NOT " : u"";
  return text + QuoteMatchPattern(m_searcher.GetPattern());
}

void CTSPConstant::RegisterSearchers(CStringSearcherList& list) const {
  list.AddTail(std::make_unique<CStringSearcher>(m_searcher));
}

}  // namespace taruvo

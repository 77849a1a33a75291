/*
 * Puts one expression to an article's text, whether in a file, UTF-16 or code page 932 bytes; wide
 * file lengths are doubled from units to bytes.
 */
#include "sort/stringsearch/ExpressionMailSearcher.h"

namespace taruvo {

int ExpressionMailSearcher::SearchFile(CXXFile& file, uint64_t length, bool wide) {
  return m_expression.Evaluate(MatchSource::FileRange(file, 0, wide ? length * 2 : length, wide)) ? 1 : 0;
}

int ExpressionMailSearcher::SearchText(std::u16string_view text) {
  return m_expression.Evaluate(MatchSource::Text(text)) ? 1 : 0;
}

int ExpressionMailSearcher::SearchBytes(std::string_view bytes) {
  return m_expression.Evaluate(MatchSource::Cp932(bytes)) ? 1 : 0;
}

}  // namespace taruvo

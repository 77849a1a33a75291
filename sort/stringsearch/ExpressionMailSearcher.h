// A match expression as the store's search over an article's search text
// asks for it (CMailArticleData::SearchInBlock): 1 when the expression holds.
#pragma once

#include "sort/expression/CTSPItem.h"
#include "store/services/MailTextSearcher.h"

namespace taruvo {

class ExpressionMailSearcher : public MailTextSearcher {
 public:
  explicit ExpressionMailSearcher(const CTSPItem& expression) : m_expression(expression) {}

  // length is in units: UTF-16 units when wide, else bytes.
  int SearchFile(CXXFile& file, uint64_t length, bool wide) override;
  int SearchText(std::u16string_view text) override;
  int SearchBytes(std::string_view bytes) override;

 private:
  const CTSPItem& m_expression;
};

}  // namespace taruvo

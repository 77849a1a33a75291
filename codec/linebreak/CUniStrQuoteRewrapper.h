// Re-flows quoted mail text with the Japanese line-breaking rules, keeping
// links whole when asked; what QuoteTextLines uses to re-wrap a reply.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/MailText.h"

namespace taruvo {

class CUnicodeMap;
class TextMeasurer;

// A run of UTF-16 units: start and length.
struct TextRun {
  size_t start = 0;
  size_t length = 0;
};

// Finds the URL and mail-address runs of a text, in text order.
using LinkRunFinder = std::function<std::vector<TextRun>(std::u16string_view)>;

class CUniStrQuoteRewrapper final : public QuoteRewrapper {
 public:
  // Links longer than this are broken like any other text.
  static constexpr size_t kMaxKeptLink = 2047;

  // The sets of characters that may not begin / end a line (either may be
  // null, not owned), the link finder (may be empty: no links are kept) and
  // the measurer (null: the reference measurer).
  CUniStrQuoteRewrapper(const CUnicodeMap* noBegin, const CUnicodeMap* noEnd, LinkRunFinder findLinks,
                        const TextMeasurer* measurer = nullptr)
      : m_noBegin(noBegin), m_noEnd(noEnd), m_findLinks(std::move(findLinks)), m_measurer(measurer) {}

  // Lines of at most columns average character widths (a single character
  // wider than that, or a kept link, stands alone). The lines are the text's
  // own characters: right-to-left letters stay as they are.
  std::vector<std::u16string> Wrap(std::u16string_view text, std::size_t columns, bool keepLinks) const override;
  std::size_t MarkColumns(std::u16string_view quoteMark) const override;

 private:
  const CUnicodeMap* m_noBegin;
  const CUnicodeMap* m_noEnd;
  LinkRunFinder m_findLinks;
  const TextMeasurer* m_measurer;
};

}  // namespace taruvo

// Quote re-wrapping over the editor settings of the moment.
#include "editor/EditorQuoteRewrapper.h"

#include "codec/linebreak/CUniStrQuoteRewrapper.h"
#include "editor/EditorSettings.h"

namespace taruvo {

// Builds a short-lived CUniStrQuoteRewrapper for each call, so a change of settings takes effect
// at the next one; a measurer source, when given, wins over the settings' measurer.
const TextMeasurer* EditorQuoteRewrapper::Measurer() const {
  return m_measurer != nullptr ? &m_measurer() : m_settings.wrapMeasurer;
}

std::vector<std::u16string> EditorQuoteRewrapper::Wrap(std::u16string_view text, std::size_t columns,
                                                       bool keepLinks) const {
  const CUniStrQuoteRewrapper rewrapper(m_settings.noBegin.get(), m_settings.noEnd.get(), m_settings.findLinks,
                                        Measurer());
  return rewrapper.Wrap(text, columns, keepLinks);
}

std::size_t EditorQuoteRewrapper::MarkColumns(std::u16string_view quoteMark) const {
  // Measuring a mark breaks no lines, so it needs no character sets or link finder.
  return CUniStrQuoteRewrapper(nullptr, nullptr, {}, Measurer()).MarkColumns(quoteMark);
}

}  // namespace taruvo

// Quote re-wrapping over the editor settings of the moment.
#include "editor/EditorQuoteRewrapper.h"

#include "codec/linebreak/CUniStrQuoteRewrapper.h"
#include "editor/EditorSettings.h"

namespace taruvo {

std::vector<std::u16string> EditorQuoteRewrapper::Wrap(std::u16string_view text, std::size_t columns,
                                                       bool keepLinks) const {
  const CUniStrQuoteRewrapper rewrapper(m_settings.noBegin.get(), m_settings.noEnd.get(), m_settings.findLinks,
                                        m_settings.wrapMeasurer);
  return rewrapper.Wrap(text, columns, keepLinks);
}

}  // namespace taruvo

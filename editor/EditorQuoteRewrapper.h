// Re-wraps quoted text with the editor settings' line-breaking characters
// and link finder as they stand at each call: a quoted paste in the editor
// and the quotes of a reply or forward break their lines alike.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/MailText.h"

namespace taruvo {

struct EditorSettings;

class EditorQuoteRewrapper final : public QuoteRewrapper {
 public:
  // The settings are read at every Wrap (their character sets are replaced
  // when the user changes them); they must outlive the rewrapper.
  explicit EditorQuoteRewrapper(const EditorSettings& settings) : m_settings(settings) {}

  std::vector<std::u16string> Wrap(std::u16string_view text, std::size_t columns, bool keepLinks) const override;

 private:
  const EditorSettings& m_settings;
};

}  // namespace taruvo

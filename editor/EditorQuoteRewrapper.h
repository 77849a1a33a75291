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
class TextMeasurer;

class EditorQuoteRewrapper final : public QuoteRewrapper {
 public:
  // Gives the measurer of the moment (one installed at start-up may follow).
  using MeasurerSource = const TextMeasurer& (*)();

  // The settings are read at every Wrap (their character sets are replaced
  // when the user changes them); they must outlive the rewrapper. With a
  // measurer source the text and the quote mark are measured by what it
  // gives instead of the settings' wrap measurer.
  explicit EditorQuoteRewrapper(const EditorSettings& settings, MeasurerSource measurer = nullptr)
      : m_settings(settings), m_measurer(measurer) {}

  std::vector<std::u16string> Wrap(std::u16string_view text, std::size_t columns, bool keepLinks) const override;
  std::size_t MarkColumns(std::u16string_view quoteMark) const override;

 private:
  const TextMeasurer* Measurer() const;

  const EditorSettings& m_settings;
  MeasurerSource m_measurer;
};

}  // namespace taruvo

// One visual line of the editor's text: its characters with their
// line-breaking flags, whether the paragraph goes on in the next line, and
// the link runs found in it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "codec/linebreak/CUniStr.h"
#include "codec/linebreak/CUniStrQuoteRewrapper.h"

namespace taruvo {

// One link run of a line, in UTF-16 units.
struct TediLinkRun {
  int32_t start = 0;
  int32_t length = 0;
  friend bool operator==(const TediLinkRun&, const TediLinkRun&) = default;
};

class CTediLineData {
 public:
  static constexpr uint8_t kContinued = 0x01;  // the paragraph goes on in the next line

  CTediLineData();
  CTediLineData(std::u16string_view text, uint8_t flag);
  CTediLineData(const CTediLineData&) = default;
  CTediLineData& operator=(const CTediLineData&) = default;

  // The characters as typed (a right-to-left letter stays itself).
  std::u16string_view Text() const { return m_text.SourceText(); }
  // The characters with their flags (classes, continuation, JIS X 0208).
  const CUniStr& Chars() const { return m_text; }
  int32_t Length() const { return static_cast<int32_t>(m_text.GetLength()); }
  uint8_t Flag() const { return m_flag; }
  void SetFlag(uint8_t flag) { m_flag = flag; }
  bool IsContinued() const { return (m_flag & kContinued) != 0; }
  const std::vector<TediLinkRun>& LinkRuns() const { return m_links; }
  // Whether unit i continues the character before it.
  bool IsContinuationAt(int32_t i) const { return m_text.IsContinuation(static_cast<size_t>(i)); }

  // With a finder, finds the runs again; without, keeps the runs it has. Then
  // every run is shrunk so that neither end splits a character.
  void UpdateLinkRuns(const LinkRunFinder* finder);

  // Same text and flag (link runs follow from the text).
  bool SameAs(const CTediLineData& other) const { return m_flag == other.m_flag && Text() == other.Text(); }

 private:
  CUniStr m_text;
  uint8_t m_flag = 0;
  std::vector<TediLinkRun> m_links;
};

}  // namespace taruvo

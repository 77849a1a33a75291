// The colour runs of the hypertext control: (start, length, kind) over the
// text, kept in order of start (a run added with an equal start goes after
// the others), with the look-ups painting and link clicks need.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace taruvo {

class CUniStr;

struct HTColorRun {
  uint32_t start = 0;
  uint32_t length = 0;
  uint8_t kind = 0;
  uint32_t End() const { return start + length; }
};

// Colour kinds the mail text uses.
inline constexpr uint8_t kHTKindPlain = 0, kHTKindQuote = 1, kHTKindLink = 2, kHTKindSearchHit = 3;
inline constexpr int kHTColorKinds = 128;

class HTColorRuns {
 public:
  void Clear();
  // Trims the run to whole characters of text (a start on a continuation
  // unit moves on, an end before one moves back); an empty run is dropped.
  // False when dropped.
  bool Add(const CUniStr& text, uint32_t start, uint32_t length, uint8_t kind);

  size_t Count() const { return m_runs.size(); }
  // In order of start.
  const std::vector<HTColorRun>& Runs() const;

  // For each unit of [first, first + count): the greatest kind covering it,
  // and whether a covering run's kind is a link (isLink[kind]).
  void KindsOf(size_t first, size_t count, const bool* isLink, std::vector<uint8_t>& kinds,
               std::vector<bool>& underline) const;
  // The last link run (in start order) covering offset.
  std::optional<HTColorRun> LinkAt(size_t offset, const bool* isLink) const;
  // The first run of the kind starting after offset / the last one starting before it.
  std::optional<HTColorRun> NextOfKind(size_t offset, uint8_t kind) const;
  std::optional<HTColorRun> PrevOfKind(size_t offset, uint8_t kind) const;

 private:
  void Order() const;
  // The index of the first run that may reach past offset.
  size_t FirstReaching(size_t offset) const;

  mutable std::vector<HTColorRun> m_runs;
  // The greatest end of runs 0..i: lets a look-up skip every run that ends
  // before a line without scanning from the start.
  mutable std::vector<uint32_t> m_maxEnd;
  mutable bool m_ordered = true;
};

}  // namespace taruvo

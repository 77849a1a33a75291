// Finds a byte pattern in a range of a stored text of any size, reading it
// in windows of about 1 MiB; the MIME walk finds delimiters and embedded
// blocks this way without loading the mail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// Called per occurrence with its absolute position and the bytes from it
// onwards: the pattern, then the look-ahead more, as far as the range goes
// (the same bytes wherever the occurrence lies). Returns false to stop the
// search.
using RegionHit = std::function<bool(uint64_t position, std::string_view from)>;

// Every occurrence of pattern inside [start, start + length), in order, each
// reported once. Windows of pattern + 0xFFFFF bytes overlap by pattern - 1.
void SearchRegion(CXXFile& file, uint64_t start, uint64_t length, std::string_view pattern, size_t lookAhead,
                  const RegionHit& hit);

}  // namespace taruvo

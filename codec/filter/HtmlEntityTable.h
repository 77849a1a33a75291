// The character entity names of HTML 4.01 (case-sensitive) with the
// characters they stand for; the table is generated.
#pragma once

#include <span>

namespace taruvo {

struct HtmlEntity {
  const char* name;
  char16_t character;
};

// All 252 names, sorted by name.
std::span<const HtmlEntity> HtmlEntities();

}  // namespace taruvo

/*
 * Converts UTF-16 text to QString and back, expecting the same code units and an unchanged length
 * for each case.
 */
#include "foundation/ui/QtText.h"

#include <gtest/gtest.h>

#include "tests/support/ui/QtPrinters.h"

namespace taruvo {
namespace {

TEST(QtText, CopiesCodeUnitsBothWays) {
  struct Case {
    const char* name;
    std::u16string text;
  };
  const Case kCases[] = {
      {"empty", u""},
      {"japanese", u"共有違反"},
      {"astral", u"\U0001F600"},
      {"embedded nul", std::u16string(u"a\0b", 3)},
      {"lone surrogate", std::u16string(1, char16_t(0xD800))},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const QString q = ToQString(c.text);
    // Lengths count code units, not characters: U+1F600 is a surrogate pair, so both sides give 2.
    EXPECT_EQ(q.size(), static_cast<qsizetype>(c.text.size()));
    EXPECT_EQ(FromQString(q), c.text);
  }
}

}  // namespace
}  // namespace taruvo

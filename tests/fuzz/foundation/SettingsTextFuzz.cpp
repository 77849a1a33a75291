// Values read from settings files written elsewhere: colours, versions,
// numbers, stored passwords and command lines; no crash on any text.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "foundation/settings/PasswordScramble.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextCompare.h"
#include "foundation/text/TextLines.h"

// Runs the input, taken as UTF-16 units, through each settings parser, then checks two properties:
// an accepted password scrambles back to its source, and the command line reader stays inside the
// text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);

  (void)TextToColor(text);
  ColorRef a = 0, b = 0, c = 0, d = 0;
  (void)ParseFourColors(text, a, b, c, d);
  (void)WideToIntLenient(text);
  (void)CompareVersionText(text, u"2.10");
  // Rejected text is skipped; accepted text must have exactly one scrambled form.
  if (const auto password = UnscramblePasswordWide(text)) {
    assert(ScramblePassword(*password) == text);
  }
  if (const auto password = UnscramblePassword(text)) {
    assert(ScramblePasswordBytes(*password) == text);
  }
  std::size_t position = 0;
  std::u16string token;
  // Caps the calls at one more than the units, 4 for 3 units, so tokens that never advance
  // position cannot loop forever.
  for (int i = 0; i <= static_cast<int>(text.size()); ++i) {
    const std::size_t before = position;
    NextCommandLineToken(text, token, position);
    assert(position >= before && position <= text.size());
    if (token.empty()) break;
  }
  return 0;
}

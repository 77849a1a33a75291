// The window records of SETTING.DAT: the control center's placement (TCCWSD)
// and a mail window's (the title pane's height and scroll positions before
// the placement's nine integers). Any text either reads or changes nothing;
// what reads writes a text that reads back to the same record.
#include <cstdint>
#include <cstring>
#include <string>

#include "appcore/workspace/CTCCWSData.h"
#include "appcore/workspace/CTitleWSData.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

bool SamePlacement(const taruvo::CWSData& a, const taruvo::CWSData& b) {
  return a.valid == b.valid && a.iconic == b.iconic && a.maximized == b.maximized && a.rect == b.rect &&
         a.ninth == b.ninth;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);

  CTCCWSData controlCenter;
  const CTCCWSData untouched;
  if (controlCenter.Load(text)) {
    CTCCWSData again;
    fuzz::Check(again.Load(controlCenter.Format()));
    fuzz::Check(SamePlacement(controlCenter, again));
  } else {
    fuzz::Check(SamePlacement(controlCenter, untouched));
  }

  CTitleWSData title(7);
  if (title.Parse(text)) {
    fuzz::Check(title.paneHeight >= -1 && title.scrollTop >= -1 && title.scrollHPos >= -1);
    CTitleWSData again(7);
    fuzz::Check(again.Parse(title.Format()));
    fuzz::Check(SamePlacement(title, again) && again.paneHeight == title.paneHeight &&
                again.scrollTop == title.scrollTop && again.scrollHPos == title.scrollHPos);
  } else {
    fuzz::Check(title.paneHeight == -1 && title.scrollTop == -1 && title.scrollHPos == -1);
  }
  return 0;
}

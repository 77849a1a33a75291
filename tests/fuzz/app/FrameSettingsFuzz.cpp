// The main frame's settings read from the data folder (FRAMES.DAT,
// TOOLBARS.DAT, window-state texts): any text gives a layout within its
// bounds and no crash.
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "appcore/settings/CToolBarCustomizeData.h"
#include "appcore/settings/FramesSettings.h"
#include "appcore/workspace/CWSData.h"

// Feeds one input to three parsers: its lines go to the frame settings and the toolbar layout, the
// unsplit text to the window record. Frames need only survive parsing and formatting; the other
// two are also written out and read back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  // Rounds down, so 5 bytes give two units and the last byte is ignored.
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);

  std::vector<std::u16string> lines;
  std::size_t start = 0;
  // Runs one step past the end so that text after the last newline also counts: "a\nb" gives two
  // lines, empty input one empty line.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == u'\n') {
      lines.push_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  FramesSettings frames;
  for (const std::u16string& line : lines) ParseFramesLine(line, frames);
  (void)FormatFramesText(frames);

  CToolBarCustomizeData layout;
  layout.ReadLines(lines);
  assert(layout.Entries().size() <= CToolBarCustomizeData::kMaxEntries);
  assert(layout.ButtonSize() == 0 || layout.ButtonSize() == 1);
  assert(layout.Bars().size() <= CToolBarCustomizeData::kMaxBars);
  CToolBarCustomizeData again;
  const std::u16string written = layout.FormatText();
  std::vector<std::u16string> writtenLines;
  start = 0;
  // Unlike the split above, this keeps only newline-terminated lines.
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (written[i] == u'\n') {
      writtenLines.push_back(written.substr(start, i - start));
      start = i + 1;
    }
  }
  again.ReadLines(writtenLines);
  assert(again.Entries() == layout.Entries());

  CWSData record;
  // Refused text is a valid outcome; only an accepted record must survive the round trip.
  if (record.Parse(text)) {
    CWSData copy;
    assert(copy.Parse(record.Format()));
    assert(copy.rect == record.rect);
  }
  return 0;
}

// The editor opening a draft: CTediData::SetText over any text, with lines
// far past the 10,000-unit cut and past the 10,000-line cap. Every line
// holds at most kMaxLineUnits units, no line holds a line break, at most
// one line past the cap is there, and the text read back (continued lines
// joined) is the text given with its line ends made CR LF, or its start
// when the cap cut it off. The header-line count and the link runs stay
// within the lines.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "editor/CTediData.h"
#include "editor/CTediLineData.h"
#include "editor/EditorSettings.h"
#include "tests/fuzz/FuzzCheck.h"

namespace {

// The text with CR LF, lone CR and lone LF each made CR LF, one CR LF after
// a last line that had none, and a NUL as the blank the editor shows for it.
std::u16string WithCrLfLines(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      out += u"\r\n";
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i] == u'\0' ? u' ' : text[i];
    }
  }
  if (!out.empty() && !out.ends_with(u"\r\n")) out += u"\r\n";
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace taruvo;
  // UTF-16 text; 20,002 bytes of line breaks reach the line cap, and 20,000
  // of one line the cut.
  std::u16string text(size / 2, u'\0');
  std::memcpy(text.data(), data, text.size() * 2);

  static const EditorSettings settings = EditorSettings::Defaults();
  CTediData editor(settings);
  const bool whole = editor.SetText(text);
  fuzz::Check(whole != editor.IsTruncated());
  fuzz::Check(static_cast<size_t>(editor.LineCount()) <= CTediData::kMaxLines + 1);
  std::u16string joined;
  for (int32_t i = 0; i < editor.LineCount(); ++i) {
    const std::u16string_view line = editor.GetLineText(i);
    fuzz::Check(line.size() <= static_cast<size_t>(CTediData::kMaxLineUnits));
    fuzz::Check(line.find_first_of(u"\r\n") == std::u16string_view::npos);
    joined += line;
    if ((editor.GetLineFlag(i) & CTediLineData::kContinued) == 0) joined += u"\r\n";
    for (const TediLinkRun& run : editor.GetLinkRuns(i)) {
      fuzz::Check(run.start >= 0 && run.start + run.length <= static_cast<int32_t>(line.size()));
    }
  }
  const std::u16string expected = WithCrLfLines(text);
  if (whole) {
    fuzz::Check(joined == expected);
  } else {
    fuzz::Check(expected.starts_with(joined));
  }
  fuzz::Check(editor.GetHeaderLineCount() <= editor.LineCount());
  return 0;
}

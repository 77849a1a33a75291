// Reading and writing MAILSDLG.DAT.
#include "transfer/servermails/MailsDialogLayout.h"

#include <string>
#include <vector>

#include "foundation/files/CFileMode.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/LayoutNumbers.h"
#include "foundation/text/NumberText.h"
#include "foundation/text/TextLines.h"
#include "platform/files/FileErrors.h"

namespace taruvo {

namespace {

// Keeps the dialog's rectangle and column widths as two keyed lines of numbers separated by
// spaces. Loading gathers the file's lines into one text for ReadMailsDialogLayoutText, and saving
// writes what MailsDialogLayoutText builds, so the format is handled apart from the file. File
// exceptions stop here: loading swallows them and saving turns them into false.
constexpr char kLayoutFileName[] = "MAILSDLG.DAT";
constexpr std::u16string_view kRectKey = u"RectWindow=";
constexpr std::u16string_view kWidthsKey = u"Widths1=";

// Takes the first N numbers of text when it holds at least N.
template <size_t N>
bool ReadLayoutNumbers(std::u16string_view text, std::array<int, N>& out) {
  const std::vector<int32_t> numbers = LayoutNumbers(text);
  // Checked before anything is copied, so a short line cannot leave out half filled. For four
  // values "1 2 3" changes nothing and "1 2 3 4 5" gives 1 to 4.
  if (numbers.size() < N) return false;
  for (size_t n = 0; n < N; ++n) out[n] = numbers[n];
  return true;
}

template <size_t N>
std::u16string LayoutNumbersText(const std::array<int, N>& values) {
  std::u16string text;
  for (size_t n = 0; n < N; ++n) {
    if (n > 0) text += u' ';
    text += DecimalText(values[n]);
  }
  return text;
}

}  // namespace

void ReadMailsDialogLayoutText(std::u16string_view text, MailsDialogLayout& layout) {
  std::u16string line;
  while (NextLine(text, line)) {
    const std::u16string_view view = line;
    if (view.starts_with(kRectKey)) {
      // The flag is set only by a complete line and is not cleared here, so a later short line
      // keeps earlier values, while a later complete one replaces them.
      if (ReadLayoutNumbers(view.substr(kRectKey.size()), layout.rect)) layout.hasRect = true;
    } else if (view.starts_with(kWidthsKey)) {
      if (ReadLayoutNumbers(view.substr(kWidthsKey.size()), layout.widths)) layout.hasWidths = true;
    }
  }
}

// Writes both lines whatever the flags say: widths never set go out as eight zeros, which the next
// read takes as set.
std::u16string MailsDialogLayoutText(const MailsDialogLayout& layout) {
  return std::u16string(kRectKey) + LayoutNumbersText(layout.rect) + u"\n" + std::u16string(kWidthsKey) +
         LayoutNumbersText(layout.widths) + u"\n";
}

void LoadMailsDialogLayout(const std::filesystem::path& dataFolder, MailsDialogLayout& layout) {
  try {
    CTripleFile file;
    if (!file.Open(dataFolder / kLayoutFileName, CFileMode::typeText, u"")) return;
    std::u16string text, line;
    while (ReadSettingsLine(file, line)) text.append(line).append(u"\n");
    // Parsing waits until every line is read, so an exception halfway through the file leaves the
    // layout untouched.
    ReadMailsDialogLayoutText(text, layout);
  } catch (const CFileException&) {
  }
}

bool SaveMailsDialogLayout(const std::filesystem::path& dataFolder, const MailsDialogLayout& layout) {
  try {
    CTripleFile file;
    if (!file.Open(dataFolder / kLayoutFileName, CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::typeText,
                   u"")) {
      return false;
    }
    WriteSettingsString(file, MailsDialogLayoutText(layout));
    return file.Commit();
  } catch (const CFileException&) {
    return false;
  }
}

}  // namespace taruvo

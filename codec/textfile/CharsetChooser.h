// How the charset choice asks the user: the charset dialog with its preview
// and the pick of a text file to convert. The Qt application installs the
// real dialogs; tests install a scripted chooser.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "foundation/files/BomText.h"

namespace taruvo {

// The most bytes of a text shown in the charset dialog's preview.
inline constexpr size_t kCharsetSampleBytes = 1048576;

struct CharsetQuestion {
  std::string_view sample;  // the start of the text, at most kCharsetSampleBytes
  int codePage;             // the preset choice; -1 when undetermined
  bool askEncoding;         // also ask for the output encoding
};

struct CharsetAnswer {
  int codePage;
  TextFileEncoding encoding;  // kTextUtf16LE unless the encoding was asked for
};

class CharsetChooser {
 public:
  virtual ~CharsetChooser() = default;
  // Shows the charset dialog; nothing when the user cancels.
  virtual std::optional<CharsetAnswer> AskCharset(const CharsetQuestion& question) = 0;
  // The open-file dialog for a text file to convert, starting in
  // initialFolder; nothing when the user cancels.
  virtual std::optional<std::filesystem::path> ChooseTextFile(const std::filesystem::path& initialFolder) = 0;
};

// The chooser core code asks through. Without one installed, and on every
// thread but the user-interface thread, a silent chooser cancels every question.
CharsetChooser& CurrentCharsetChooser();
// Installs a chooser (null restores the silent one) and returns the previous one.
CharsetChooser* SetCurrentCharsetChooser(CharsetChooser* chooser);

}  // namespace taruvo

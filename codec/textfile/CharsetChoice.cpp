// The charset confirmation around detection and conversion of text files.
#include "codec/textfile/CharsetChoice.h"

#include <string>
#include <vector>

#include "codec/charset/CharsetDetection.h"
#include "codec/charset/CharsetNames.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/textfile/CharsetChooser.h"
#include "codec/textfile/TextFileConversion.h"
#include "foundation/files/FileBlocks.h"
#include "foundation/text/TextCompare.h"
#include "platform/files/FileErrors.h"
#include "platform/services/ProgressSink.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"

namespace taruvo {

namespace {

// Settles the code page of a text by detection, by the user's answer in the current charset
// chooser, or both, and passes it on to the conversion. A code page of -1 means not known yet and
// starts the detection. The two functions that rewrite a file open it for reading, detect, ask and
// close it before converting by path, so a cancelled dialog leaves the file untouched. Where the
// silent chooser is in force, each question counts as cancelled.
constexpr char16_t kConvertQuestion[] =
    u"Mac、UNIX等で作成されたテキストファイルで、改行や漢字が正しく表示されないものを、"
    u"正しく表示されるように変換します。\r\n注意：テキストファイル以外のものを変換するとファイルが壊れます。"
    u"\r\n\r\nよろしいですか？";
constexpr char16_t kCannotOpenSuffix[] = u" ファイルを開けません。";

// The first kCharsetSampleBytes of the stream; the stream is left at its start.
std::string ReadSample(CXXFile& stream) {
  // Read may return less than asked, so the sample is filled piece by piece until it is full or a
  // read gives 0. A text of 300 bytes ends with have at 300, and the resize cuts off the unused
  // zeros.
  std::string sample(kCharsetSampleBytes, '\0');
  size_t have = 0;
  stream.SeekToBegin();
  while (have < sample.size()) {
    const uint32_t got = stream.Read(sample.data() + have, static_cast<uint32_t>(sample.size() - have));
    if (got == 0) break;
    have += got;
  }
  sample.resize(have);
  stream.SeekToBegin();
  return sample;
}

int DetectUnderWaitCursor(CXXFile& stream, bool& uncertain) {
  // The scope covers the detection alone and has ended before the callers open a dialog.
  WaitCursorScope wait;
  return DetectCharset(stream, uncertain);
}

// Shows the start of the stream in the charset dialog with codePage preset;
// false when the user cancels.
bool AskForStream(CXXFile& stream, int& codePage, TextFileEncoding* encoding) {
  // The question holds the sample as a view, so this string must live until AskCharset has
  // returned.
  const std::string sample = ReadSample(stream);
  const auto answer = CurrentCharsetChooser().AskCharset({sample, codePage, encoding != nullptr});
  if (!answer) return false;
  codePage = answer->codePage;
  if (encoding != nullptr) *encoding = answer->encoding;
  return true;
}

// The size test comes before the subtraction: for a name of three characters, size() - 4 would
// wrap round and substr would throw. A file named just ".txt" passes.
bool IsTextAttachment(const std::filesystem::path& path, std::string_view type, std::string_view subtype) {
  if (EqualsNoCase(type, "text") && EqualsNoCase(subtype, "plain")) return true;
  const std::string name = path.filename().string();
  return name.size() >= 4 && EqualsNoCase(std::string_view(name).substr(name.size() - 4), ".txt");
}

}  // namespace

bool ChooseCharset(CXXFile& stream, bool askAlways, int& codePage, TextFileEncoding* encoding) {
  // Stays false when the caller already supplies a code page, so such a text is asked about only
  // with askAlways.
  bool uncertain = false;
  if (codePage == -1) codePage = DetectUnderWaitCursor(stream, uncertain);
  if (!askAlways && !uncertain) return true;
  return AskForStream(stream, codePage, encoding);
}

bool ConvertStreamToUnicode(CXXFile& input, CXXFile& output, bool askAlways) {
  int codePage = -1;
  if (!ChooseCharset(input, askAlways, codePage, nullptr)) return false;
  ConvertTextStream(input, output, codePage, kTextUtf16LE);
  return true;
}

// The result tells whether to go on opening the attachment, not whether it was converted: a file
// that cannot be read gets its message and still gives true.
bool ConvertAttachmentText(const std::filesystem::path& path, std::string_view type, std::string_view subtype,
                           std::optional<std::string_view> charsetName, UserPrompt& prompt) {
  if (!IsTextAttachment(path, type, subtype)) return true;
  int codePage = charsetName ? CharsetNameToCodePage(*charsetName) : -1;
  TextFileEncoding encoding = kTextUtf16LE;
  CXXFile file(kFileBlockSize);
  if (!file.Open(path, CFileMode::modeRead | CFileMode::typeBinary | CFileMode::modeOutsideFile)) {
    prompt.Message(kFileCannotOpenMessage, UserPrompt::Kind::Error);
    return true;
  }
  try {
    bool uncertain = false;
    if (codePage == -1) codePage = DetectUnderWaitCursor(file, uncertain);
    // The dialog comes up even after a certain detection, as the answer also settles the output
    // encoding; uncertain is not looked at here.
    if (!AskForStream(file, codePage, &encoding)) return false;
    file.Close();
  } catch (const CFileException&) {
    prompt.Message(kFileCannotOpenMessage, UserPrompt::Kind::Error);
    return true;
  }
  (void)ConvertFileInPlace(path, codePage, encoding, false, prompt);  // failures were shown
  return true;
}

bool ConvertTextFileCommand(const std::filesystem::path& initialFolder, UserPrompt& prompt) {
  if (!prompt.YesNo(kConvertQuestion, true)) return false;
  const auto path = CurrentCharsetChooser().ChooseTextFile(initialFolder);
  if (!path) return false;
  const std::u16string cannotOpen = Utf8ToUtf16(path->string()) + kCannotOpenSuffix;
  CXXFile file(kFileBlockSize);
  if (!file.Open(*path, CFileMode::modeRead | CFileMode::typeBinary | CFileMode::modeOutsideFile)) {
    prompt.Message(cannotOpen, UserPrompt::Kind::Error);
    return false;
  }
  int codePage = -1;
  TextFileEncoding encoding = kTextUtf16LE;
  try {
    bool uncertain = false;
    codePage = DetectUnderWaitCursor(file, uncertain);
    if (!AskForStream(file, codePage, &encoding)) return false;
    // Closed inside the try, so that a CFileException raised here gets the same message as one
    // from reading, and before ConvertFileInPlace goes to work on the same path.
    file.Close();
  } catch (const CFileException&) {
    prompt.Message(cannotOpen, UserPrompt::Kind::Error);
    return false;
  }
  // Starts only after the last dialog has been answered and lasts until the conversion returns.
  WaitCursorScope wait;
  return ConvertFileInPlace(*path, codePage, encoding, true, prompt);
}

}  // namespace taruvo

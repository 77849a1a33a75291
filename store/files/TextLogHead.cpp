// Reading and writing the head of a text log.
#include "store/files/TextLogHead.h"

#include <string>

#include "foundation/files/CXXFile.h"

namespace taruvo {

// "★注意★このファイルの内容は変更しないでください。タルボの動作を阻害します。" in code page 932.
const std::string_view kTextLogWarningLine =
    "\x81\x9a\x92\x8d\x88\xd3\x81\x9a\x82\xb1\x82\xcc\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x93\xe0\x97\x65"
    "\x82\xcd\x95\xcf\x8d\x58\x82\xb5\x82\xc8\x82\xa2\x82\xc5\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42\x83\x5e"
    "\x83\x8b\x83\x7b\x82\xcc\x93\xae\x8d\xec\x82\xf0\x91\x6a\x8a\x51\x82\xb5\x82\xdc\x82\xb7\x81\x42";

namespace {

TextLogHead::Marker MarkerOf(std::string_view line) {
  if (line.size() < 3 || line[0] != 'Y' || line[1] != '\x08') return TextLogHead::Marker::None;
  if (line[2] == 'A') return TextLogHead::Marker::A;
  if (line[2] == 'B') return TextLogHead::Marker::B;
  return TextLogHead::Marker::None;
}

}  // namespace

TextLogHead ReadTextLogHead(CXXFile& file) {
  TextLogHead head;
  file.SeekToBegin();
  std::string line;
  if (!file.ReadLineWithEnd(line)) return head;
  head.marker = MarkerOf(line);
  head.bodyStart = file.GetPosition();
  if (head.marker == TextLogHead::Marker::None) {
    // Old versions wrote a warning line (or, by accident, other text) first.
    head.warningLine = line.starts_with(kTextLogWarningLine);
    std::string second;
    if (file.ReadLineWithEnd(second) && MarkerOf(second) != TextLogHead::Marker::None) {
      head.marker = MarkerOf(second);
      head.bodyStart = file.GetPosition();
      head.warningLine = true;
    } else if (!head.warningLine) {
      head.bodyStart = 0;  // no head at all: the first line is already text
    }
  }
  file.Seek(static_cast<int64_t>(head.bodyStart), SeekOrigin::Begin);
  return head;
}

void WriteTextHeader(CXXFile& file) {
  file.Write(kTextLogHead.data(), static_cast<uint32_t>(kTextLogHead.size()));
}

void PrepareTextAppend(CXXFile& file) {
  if (file.GetLength() != 0) return;
  file.SeekToBegin();
  WriteTextHeader(file);
}

}  // namespace taruvo

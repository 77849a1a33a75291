// The parsed header record: clearing, and the decoding of its texts once
// the scan has found the mail's charset.
#include "codec/header/CMailHeaderInfo.h"

#include "codec/charset/CharsetNames.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/header/EncodedWord.h"
#include "foundation/text/TextConversion.h"

namespace taruvo {

void CMailHeaderInfo::Clear() { *this = CMailHeaderInfo(); }

namespace {

// The code page of a charset name, or `fallback` for an empty or unknown name.
int CodePageOr(std::string_view charset, int fallback) {
  if (charset.empty()) return fallback;
  const int codePage = CharsetNameToCodePage(charset);
  return codePage == kCodePageJisByEscapes ? fallback : codePage;
}

}  // namespace

// Raw 8-bit bytes are read in the mail's charset, or in the caller's default
// when the mail names none; bytes that are valid UTF-8 are read as UTF-8
// whatever the charset (DecodeHeaderText does that on every path).
std::u16string CMailHeaderInfo::DecodeRaw(std::string_view raw, int codePage) const {
  return DecodeHeaderText(raw, codePage, true);
}

void CMailHeaderInfo::DecodeTexts(int defaultCodePage) {
  const int codePage = CodePageOr(charset, defaultCodePage);
  if (!rawSubject.empty()) subject = DecodeRaw(rawSubject, codePage);
  for (std::vector<ADDRESS_NAME>* list : {&from, &replyTo, &to, &cc, &bcc}) {
    for (ADDRESS_NAME& entry : *list) {
      if (!entry.rawDisplayName.empty()) entry.displayName = DecodeRaw(entry.rawDisplayName, codePage);
    }
  }
  if (rawFileName.empty()) return;
  // An RFC 2231 name carries its own charset and holds no encoded words.
  const int nameCodePage = fileNameCharset.empty() ? kCodePageJisByEscapes
                                                   : CharsetNameToCodePage(fileNameCharset);
  fileName = nameCodePage != kCodePageJisByEscapes
                 ? ConvertToUnicode(rawFileName, nameCodePage, true, true)
                 : DecodeRaw(rawFileName, codePage);
}

}  // namespace taruvo

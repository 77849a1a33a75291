// mailto: URL decoding: the URL bytes, the query pairs and the charset of
// what they hold.
#include "codec/outgoing/MailtoUrl.h"

#include <array>

#include "codec/charset/CharsetDetection.h"
#include "codec/filter/CCharSetStringToWideCharFilter.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/textfile/CharsetChooser.h"
#include "foundation/text/TextCompare.h"
#include "platform/text/Cp932.h"

namespace taruvo {

namespace {

constexpr std::array<std::string_view, 4> kHeaderNames = {"To", "Cc", "Bcc", "Subject"};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsHeaderName(std::string_view name) {
  for (const std::string_view known : kHeaderNames) {
    if (EqualsNoCase(name, known)) return true;
  }
  return false;
}

bool HoldsNul(std::string_view bytes) { return bytes.find('\0') != std::string_view::npos; }

std::string LineBreaksToBlanks(std::string bytes) {
  for (char& c : bytes) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return bytes;
}

// The code page of the bytes, confirmed by the user when asked to or when
// the guess is uncertain; -1 when the user cancels.
int SettleCodePage(std::string_view bytes, bool askAlways) {
  bool uncertain = false;
  const int codePage = DetectCharset(bytes, uncertain);
  if (!askAlways && !uncertain) return codePage;
  const auto answer = CurrentCharsetChooser().AskCharset(
      {bytes.substr(0, std::min(bytes.size(), kCharsetSampleBytes)), codePage, false});
  return answer ? answer->codePage : -1;
}

// A header value in the settled code page. Conversion can make line breaks
// of its own (UTF-7 "+AAo-"), so they are replaced after it too: a value
// never starts a header line of its own.
std::u16string HeaderValue(std::string_view bytes, int codePage) {
  return ConvertToUnicode(bytes, codePage, true, false);
}

struct QueryParts {
  std::vector<NAMEVALUE> headers;  // values with CR and LF made blanks
  std::string body;
};

QueryParts TakeQueryParts(const std::vector<NAMEVALUE>& pairs) {
  QueryParts parts;
  for (const NAMEVALUE& pair : pairs) {
    if (IsHeaderName(pair.name)) {
      parts.headers.push_back({pair.name, LineBreaksToBlanks(pair.value)});
    } else if (EqualsNoCase(pair.name, "Body")) {
      parts.body += pair.value;
    }
  }
  return parts;
}

// The header lines and body as one byte stream, which the charset of all of
// them is detected over.
std::string JoinedForDetection(const QueryParts& parts) {
  std::string joined;
  for (const NAMEVALUE& header : parts.headers) {
    joined += header.name + ": " + header.value + "\r\n";
  }
  joined += "\r\n";
  joined += parts.body;
  return joined;
}

// The body with every line end as CR LF, as the draft text holds it.
std::u16string WithCrLf(std::u16string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      out += u"\r\n";
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string UrlDecodeBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<NAMEVALUE> SplitUrlQuery(std::string_view query) {
  std::vector<NAMEVALUE> pairs;
  while (true) {
    const size_t end = query.find('&');
    const std::string_view piece = query.substr(0, end);
    const size_t equals = piece.find('=');
    if (equals != std::string_view::npos && equals > 0) {
      pairs.push_back({UrlDecodeBytes(piece.substr(0, equals)), UrlDecodeBytes(piece.substr(equals + 1))});
    }
    if (end == std::string_view::npos) break;
    query.remove_prefix(end + 1);
  }
  return pairs;
}

std::u16string MailtoDraft::DraftText() const {
  std::u16string text;
  for (const MailtoHeader& header : headers) {
    text += header.name + u": " + header.value + u"\r\n";
  }
  text += u"\r\n";
  text += body;
  return text;
}

MailtoResult ParseMailtoUrl(std::u16string_view text, bool askAlways, MailtoDraft& draft) {
  draft = {};
  const std::string bytes = Utf16ToCp932(text);
  const size_t question = bytes.find('?');
  const std::string address = UrlDecodeBytes(std::string_view(bytes).substr(0, question));
  const std::vector<NAMEVALUE> pairs =
      question == std::string::npos ? std::vector<NAMEVALUE>{} : SplitUrlQuery(std::string_view(bytes).substr(question + 1));
  if (HoldsNul(address)) return MailtoResult::kRefused;
  for (const NAMEVALUE& pair : pairs) {
    if (HoldsNul(pair.name) || HoldsNul(pair.value)) return MailtoResult::kRefused;
  }
  draft.address = Cp932ToUtf16(address);

  const std::string addressLine = "To: " + LineBreaksToBlanks(address) + "\r\n";
  const int addressPage = SettleCodePage(addressLine, askAlways);
  if (addressPage == -1) return MailtoResult::kCancelled;
  draft.headers.push_back({u"To", HeaderValue(LineBreaksToBlanks(address), addressPage)});

  const QueryParts parts = TakeQueryParts(pairs);
  const int codePage = SettleCodePage(JoinedForDetection(parts), askAlways);
  if (codePage == -1) return MailtoResult::kCancelled;
  for (const NAMEVALUE& header : parts.headers) {
    draft.headers.push_back({Cp932ToUtf16(header.name), HeaderValue(header.value, codePage)});
  }
  draft.body = WithCrLf(ConvertToUnicode(parts.body, codePage, false, false));
  return MailtoResult::kDecoded;
}

}  // namespace taruvo

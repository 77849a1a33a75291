// Content-Type, Content-Transfer-Encoding and Content-Disposition.
#include "codec/header/MimeFields.h"

#include <algorithm>
#include <climits>

#include "codec/header/AddressList.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/header/MimeExtendedParameters.h"
#include "foundation/text/HeaderTokens.h"

namespace taruvo {

namespace {

// Like the C library's atoi, but saturating instead of overflowing.
int32_t LeadingNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  // Text without digits leaves 0, which ApplyPartialParameters treats as no number.
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    // The value is at most INT_MAX before each step, so the 64-bit product cannot overflow:
    // "99999999999" ends as 2147483647. Its negative fits int32_t as well.
    value = std::min<int64_t>(value * 10 + (text[i] - '0'), INT_MAX);
  }
  return static_cast<int32_t>(negative ? -value : value);
}

// Reads a parameter value: a quoted string, ";", or an unquoted run up to
// the next white space or ";". Strict RFC 2045 would end an unquoted value
// at any tspecial, but mailers write boundaries such as ----=_Part_1 and
// encoded words without quotes, and cutting them there loses the value.
// An unquoted file name runs on over blanks to ";" or the end of the field
// (mailers send "name=This is a test.txt"), its trailing blanks trimmed.
bool NextParameterValue(std::string_view& cursor, std::string_view& token, bool fileName) {
  while (!cursor.empty() && IsHeaderTokenSpace(cursor.front())) cursor.remove_prefix(1);
  if (cursor.empty() || cursor.front() == '\0') {
    // Using up the rest, NUL included, makes later reads see the end as well.
    cursor.remove_prefix(cursor.size());
    return false;
  }
  // A ";" comes back as the token, which tells ParseMimeParameters that the value is missing.
  if (cursor.front() == '"' || cursor.front() == ';') return NextMimeToken(cursor, token);
  // The first character is already known to be no blank, NUL, quote or ";", so the token is never
  // empty and the trimming below stops at it at the latest.
  size_t length = 1;
  while (length < cursor.size() && cursor[length] != '\0' && cursor[length] != ';' &&
         (fileName || !IsHeaderTokenSpace(cursor[length]))) {
    ++length;
  }
  token = cursor.substr(0, length);
  while (fileName && IsHeaderTokenSpace(token.back())) token.remove_suffix(1);
  // The untrimmed length is skipped, so the cursor ends up on the ";", on a NUL, on white space
  // behind a value that is no file name, or at the end.
  cursor.remove_prefix(length);
  return true;
}

// Reads the tokens in front of the parameters; `rest` is left on the ";"
// that opens them, or empty when there is none.
template <typename ReadToken>
std::vector<std::string_view> ReadLeadingTokens(std::string_view& rest, ReadToken&& read) {
  // The tokens are views into the caller's field and are valid only as long as its bytes.
  std::vector<std::string_view> tokens;
  std::string_view cursor = rest;
  std::string_view token;
  for (;;) {
    // Reading moves the cursor past the ";", so the position before it is kept:
    // ParseMimeParameters must find that ";" itself to start a parameter.
    const std::string_view before = cursor;
    if (!read(cursor, token)) {
      rest = {};
      break;
    }
    if (token == ";") {
      rest = before;
      break;
    }
    tokens.push_back(token);
  }
  return tokens;
}

// Value and charset are replaced together, so a plain name that follows an RFC 2231 one does not
// keep the other's charset.
void SetFileName(CMailHeaderInfo& header, const MimeParameter& param) {
  header.rawFileName = param.value;
  header.fileNameCharset = param.charset;
}

void ApplyPartialParameters(CMailHeaderInfo& header, const std::vector<MimeParameter>& params) {
  std::string id;
  int32_t number = 0;
  int32_t total = 0;
  for (const MimeParameter& param : params) {
    if (EqualsNoCase(param.name, "id")) id = param.value;
    if (EqualsNoCase(param.name, "number")) number = LeadingNumber(param.value);
    if (EqualsNoCase(param.name, "total")) total = LeadingNumber(param.value);
  }
  // The values are gathered in locals first, so an incomplete set leaves the record untouched. A
  // missing total does not count as incomplete and is stored as 0.
  if (id.empty() || number == 0) return;
  header.isPartial = 1;
  header.partialId = std::move(id);
  header.partialNumber = number;
  header.partialTotal = total;
}

}  // namespace

bool NextMimeToken(std::string_view& cursor, std::string_view& token, bool skipComments) {
  return NextHeaderToken(cursor, token, skipComments, true, IsMimeTspecial);
}

void ParseMimeParameters(std::string_view& cursor, std::vector<MimeParameter>& params) {
  // Entries the caller already had in the list lie before this index and are left out of the
  // joining.
  const size_t first = params.size();
  std::string_view current;
  std::string_view name;
  std::string_view separator;
  std::string_view value;
  for (;;) {
    // `current` is the last token read. When a ";" turns up where a name, separator or value
    // should be, it already opens the next parameter, so the loop below reads nothing: in "; ;
    // name=a" the second ";" takes the place of a name and "name" is read next. After a complete
    // value the same loop skips stray tokens up to the next ";".
    bool ended = false;
    while (current != ";" && !ended) ended = !NextMimeToken(cursor, current);
    if (ended || !NextMimeToken(cursor, name)) break;
    current = name;
    if (name == ";") continue;
    if (!NextMimeToken(cursor, separator)) break;
    current = separator;
    if (separator == ";") continue;
    const bool fileName = EqualsNoCase(name, "name") || EqualsNoCase(name, "filename");
    if (!NextParameterValue(cursor, value, fileName)) break;
    current = value;
    // A quoted ";" still has its quotes here and so counts as a value.
    if (value == ";") continue;
    params.push_back(MimeParameter{std::string(name), UnquoteString(value), {}});
  }
  // Each way out of the loop leads here, so pieces read before the text broke off are joined too.
  JoinExtendedParameters(params, first);
}

const MimeParameter* FindMimeParameter(const std::vector<MimeParameter>& params,
                                       std::string_view name) {
  for (const MimeParameter& param : params) {
    // The pointer refers into the vector and is good only until that is changed.
    if (EqualsNoCase(param.name, name)) return &param;
  }
  return nullptr;
}

bool ParseContentType(CMailHeaderInfo& header, std::string_view field) {
  std::string_view rest;
  if (!ReadNamedFieldValue(field, "Content-Type", rest)) return false;
  // Type and subtype are MIME tokens, so "vnd.ms-excel" stays whole.
  const std::vector<std::string_view> tokens =
      ReadLeadingTokens(rest, [](std::string_view& cursor, std::string_view& token) {
        return NextMimeToken(cursor, token, true);
      });
  // A value without a type, such as "; charset=x", leaves the earlier contentType in place, and
  // the branches below go by that one.
  if (!tokens.empty()) header.contentType = UnquoteString(tokens[0]);
  // "text/plain" arrives as "text", "/" and "plain"; a bare "text" leaves the subtype as it was.
  if (tokens.size() >= 3 && tokens[1] == "/") header.contentSubtype = UnquoteString(tokens[2]);
  std::vector<MimeParameter> params;
  if (!rest.empty()) ParseMimeParameters(rest, params);

  if (EqualsNoCase(header.contentType, "message") && EqualsNoCase(header.contentSubtype, "partial")) {
    ApplyPartialParameters(header, params);
  } else if (EqualsNoCase(header.contentType, "multipart")) {
    header.isMultipart = 1;
    for (const MimeParameter& param : params) {
      // There is no break, so the last of several boundaries wins.
      if (EqualsNoCase(param.name, "boundary")) header.boundary = param.value;
    }
  } else {
    for (const MimeParameter& param : params) {
      if (EqualsNoCase(param.name, "charset")) header.charset = param.value;
      // Both names set the same field, so whichever comes later in the list wins.
      if (EqualsNoCase(param.name, "filename") || EqualsNoCase(param.name, "name")) {
        SetFileName(header, param);
      }
    }
  }
  return true;
}

bool ParseContentTransferEncoding(CMailHeaderInfo& header, std::string_view field) {
  std::string_view cursor;
  if (!ReadNamedFieldValue(field, "Content-Transfer-Encoding", cursor)) return false;
  std::string_view token;
  if (!NextMimeToken(cursor, token, true)) return false;
  // Only the first token counts: "base64 (x)" gives "base64".
  header.transferEncoding = UnquoteString(token);
  return true;
}

bool ParseContentDisposition(CMailHeaderInfo& header, std::string_view field) {
  std::string_view rest;
  if (!ReadNamedFieldValue(field, "Content-Disposition", rest)) return false;
  const std::vector<std::string_view> tokens =
      ReadLeadingTokens(rest, [](std::string_view& cursor, std::string_view& token) {
        return NextMimeToken(cursor, token, true);
      });
  if (!tokens.empty()) header.disposition = UnquoteString(tokens[0]);
  // Without parameters, a file name already in the record stays.
  if (rest.empty()) return true;
  std::vector<MimeParameter> params;
  ParseMimeParameters(rest, params);
  for (const MimeParameter& param : params) {
    if (EqualsNoCase(param.name, "filename") || EqualsNoCase(param.name, "name")) {
      // This overwrites a file name that ParseContentType stored in the same record earlier, so
      // the order of the two calls decides which one remains.
      SetFileName(header, param);
    }
  }
  return true;
}

}  // namespace taruvo

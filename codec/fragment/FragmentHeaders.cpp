// Merging the headers of a joined fragment set.
#include "codec/fragment/FragmentHeaders.h"

#include "codec/header/AddressList.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/MimeFields.h"
#include "platform/text/AsciiCase.h"

#include <string_view>
#include <unordered_set>

namespace taruvo {
namespace {

bool IsContinuation(const std::string& line) { return !line.empty() && (line[0] == ' ' || line[0] == '\t'); }

// The field's name, or empty when it has none that can be read.
std::string_view FieldName(const std::string& field) {
  std::string_view cursor = field;
  std::string_view name;
  if (!ReadHeaderFieldName(cursor, name)) return {};
  return name;
}

// Names compare without regard to ASCII case: keep them in one case.
std::string FoldedName(std::string_view name) { return AsciiLowered(name); }

}  // namespace

void JoinFoldedFields(std::vector<std::string>& fields, const HeaderLines& lines) {
  bool open = false;
  for (const std::string& line : lines) {
    if (IsContinuation(line)) {
      if (!open) fields.emplace_back();
      fields.back() += "\r\n";
      fields.back() += line;
    } else {
      fields.push_back(line);
    }
    open = true;
  }
}

void SplitFieldsIntoLines(HeaderLines& lines, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    // Only the CR LF that joining put between lines cuts; a lone CR inside a
    // line is part of it and stays. No empty line comes out: in a header it
    // would end the header there.
    size_t start = 0;
    while (start < field.size()) {
      size_t end = field.find("\r\n", start);
      if (end == std::string::npos) end = field.size();
      if (end > start) lines.push_back(field.substr(start, end - start));
      start = end + 2;
    }
  }
}

HeaderLines MergeFragmentHeaders(const HeaderLines& outer, const HeaderLines& enclosed) {
  std::vector<std::string> outerFields, enclosedFields;
  JoinFoldedFields(outerFields, outer);
  JoinFoldedFields(enclosedFields, enclosed);

  std::vector<bool> dropped(outerFields.size(), false);
  for (size_t i = 0; i < outerFields.size(); ++i) {
    const std::string_view name = FieldName(outerFields[i]);
    if (name.empty()) continue;
    dropped[i] = EqualsNoCase(name, "Encrypted") || EqualsNoCase(name, "Mime-Version") ||
                 StartsWithNoCase(name, "Content-");
  }
  // A set of names keeps the merge linear in the size of both headers.
  std::unordered_set<std::string> replaced;
  for (const std::string& field : enclosedFields) {
    const std::string_view name = FieldName(field);
    if (!name.empty() && !EqualsNoCase(name, "Received")) replaced.insert(FoldedName(name));
  }
  for (size_t i = 0; i < outerFields.size(); ++i) {
    const std::string_view name = FieldName(outerFields[i]);
    if (!name.empty() && replaced.count(FoldedName(name)) != 0) dropped[i] = true;
  }

  std::vector<std::string> merged;
  for (size_t i = 0; i < outerFields.size(); ++i) {
    if (!dropped[i]) merged.push_back(outerFields[i]);
  }
  merged.insert(merged.end(), enclosedFields.begin(), enclosedFields.end());
  HeaderLines lines;
  SplitFieldsIntoLines(lines, merged);
  return lines;
}

void ReadPieceFields(const HeaderLines& lines, CMailHeaderInfo& header) {
  bool contentType = false;
  for (size_t i = 0, next = 0; i < lines.size() && !lines[i].empty(); i = next) {
    const std::string field = UnfoldHeaderField(lines, i, next);
    std::string_view cursor = field;
    std::string_view name;
    if (!ReadHeaderFieldName(cursor, name)) continue;
    if (!contentType && EqualsNoCase(name, "Content-Type")) {
      contentType = ParseContentType(header, field);
    } else if (EqualsNoCase(name, "From")) {
      ParseAddressList(cursor, header.from);
    }
  }
}

}  // namespace taruvo

// The per-entry dial-up credentials and their settings lines.
#include "appcore/dialup/CDUNPWDArray.h"

#include <algorithm>

#include "foundation/settings/PasswordScramble.h"
#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/services/SecretStore.h"
#include "platform/process/SystemQueries.h"

namespace taruvo {

namespace {

char16_t FoldLatin(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c; }

// Only a to z are folded, so "isp" matches "ISP" while accented or full-width letters must agree
// exactly. The sizes are compared first because std::equal reads as many characters of b as a has.
bool SameEntryName(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldLatin(x) == FoldLatin(y); });
}

// The quoted name and the text after its comma; false when the value is not
// of that shape.
bool SplitQuotedName(std::u16string_view value, std::u16string& name, std::u16string_view& rest) {
  // Characters are appended to name, so the caller passes it empty. The value "a""b",xyz gives the
  // name a"b and the rest xyz.
  if (value.empty() || value.front() != u'"') return false;
  size_t i = 1;
  for (; i < value.size(); ++i) {
    if (value[i] != u'"') {
      name += value[i];
    } else if (i + 1 < value.size() && value[i + 1] == u'"') {
      name += u'"';
      ++i;
    } else {
      break;
    }
  }
  // Refuses a name that is never closed, and a closing quote with no comma behind it. A comma that
  // ends the value is accepted and leaves rest empty.
  if (i >= value.size() || i + 1 >= value.size() || value[i + 1] != u',') return false;
  rest = value.substr(i + 2);
  return true;
}

// Takes the body line by line. Lines with other prefixes, such as RN=, are passed over, a repeated
// prefix overwrites the earlier value, and a last line without LF still counts.
void ReadBody(CDUNPWDData& record, std::u16string_view body) {
  size_t start = 0;
  while (start < body.size()) {
    size_t end = body.find(u'\n', start);
    if (end == std::u16string_view::npos) end = body.size();
    const std::u16string_view line = body.substr(start, end - start);
    if (line.starts_with(u"UN=")) record.userName.assign(line.substr(3));
    if (line.starts_with(u"PW=")) record.password.assign(line.substr(3));
    start = end + 1;
  }
  // An empty PW= line counts as no password, which sends LoadDialUpCredentials to the keyring for
  // this entry.
  record.passwordFromLine = !record.password.empty();
}

void ClearRecord(CDUNPWDData& record) {
  record.entryName.clear();
  record.userName.clear();
  // Wiped before it is cleared, since clear() alone may leave the characters in the string's
  // buffer.
  WipeSecret(record.password);
  record.password.clear();
  record.passwordFromLine = false;
}

}  // namespace

void CDUNPWDData::CopyFrom(const CDUNPWDData& other) {
  entryName = other.entryName;
  userName = other.userName;
  password = other.password;
  passwordFromLine = other.passwordFromLine;
}

CDUNPWDData::~CDUNPWDData() { WipeSecret(password); }

CDUNPWDData* CDUNPWDArray::Find(std::u16string_view name, bool create) {
  for (const auto& record : m_records) {
    if (SameEntryName(record->entryName, name)) return record.get();
  }
  if (!create) return nullptr;
  // Records are held by pointer, so one returned by an earlier Find stays valid when the vector
  // grows.
  auto& record = m_records.emplace_back(std::make_unique<CDUNPWDData>());
  record->entryName.assign(name);
  return record.get();
}

void CDUNPWDArray::Copy(const CDUNPWDArray& other) {
  // Copying an array onto itself would empty it here; operator= checks for that before it calls.
  m_records.clear();
  for (const auto& record : other.m_records) {
    m_records.emplace_back(std::make_unique<CDUNPWDData>())->CopyFrom(*record);
  }
}

void CDUNPWDArray::RemoveEmpty() {
  std::erase_if(m_records, [](const auto& record) { return record->userName.empty() && record->password.empty(); });
}

bool ParseDialUpPasswordEntry(CDUNPWDData& record, std::u16string_view value) {
  ClearRecord(record);
  std::u16string_view rest;
  if (!SplitQuotedName(value, record.entryName, rest)) return false;
  // A body that cannot be unscrambled still gives true: the entry keeps its name, with user name
  // and password empty.
  if (std::optional<std::u16string> body = UnscramblePasswordWide(rest)) {
    ReadBody(record, *body);
    WipeSecret(*body);
  }
  return true;
}

bool ParseLegacyDialUpPasswordEntry(CDUNPWDData& record, std::u16string_view value) {
  ClearRecord(record);
  std::u16string_view rest;
  if (!SplitQuotedName(value, record.entryName, rest)) return false;
  if (std::optional<std::string> bytes = UnscramblePassword(rest)) {
    std::u16string body = Cp932ToUtf16(*bytes);
    ReadBody(record, body);
    WipeSecret(body);
    std::fill(bytes->begin(), bytes->end(), '\0');
  }
  return true;
}

std::u16string FormatDialUpPasswordEntry(const CDUNPWDData& record, std::u16string_view password) {
  std::u16string value = u"\"";
  for (char16_t c : record.entryName) {
    value += c;
    // Doubles a quote inside the name, which SplitQuotedName turns back into one.
    if (c == u'"') value += u'"';
  }
  value += u"\",";
  // The mask keeps the tick count within 31 bits, 0 to 2147483647.
  std::u16string body = u"UN=" + record.userName + u"\nPW=" + std::u16string(password) + u"\nRN=" +
                        FormatUnsigned(GetTickCount32() & 0x7FFFFFFFu) + u"\n";
  value += ScramblePassword(body);
  WipeSecret(body);
  return value;
}

}  // namespace taruvo

// ACCOUNT.DAT: "[Account]" sections of key=value lines in the two-generation
// settings container, in a fixed order.
#include <algorithm>
#include <cstdio>
#include <variant>

#include "foundation/files/CFileMode.h"
#include "foundation/settings/CTripleFile.h"
#include "foundation/settings/GenerationFiles.h"
#include "foundation/settings/PasswordScramble.h"
#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/files/FileErrors.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "transfer/accounts/CAccountArray.h"

namespace taruvo {
namespace {

// How a key's value is read and written.
enum class Form {
  Id,           // eight hex digits
  Number,       // signed decimal
  Text,
  List,         // one line per element, under the same key
  Password,     // written empty (the password lives in the secret store); read from older files
  PasswordOld,  // the byte form of older files, read only
};

enum class When { Always, NotZero, Never };

using Member = std::variant<uint32_t CAccountData::*, int32_t CAccountData::*, std::u16string CAccountData::*,
                            std::vector<std::u16string> CAccountData::*>;

struct AccountKey {
  std::u16string_view name;
  Form form;
  Member member;
  When when = When::Always;
};

#define NUMBER(k) AccountKey{u## #k, Form::Number, &CAccountData::k}
#define TEXT(k) AccountKey{u## #k, Form::Text, &CAccountData::k}

// The fixed write order of a record; the read-only keys of older files
// close the table. Reading matches "key=" at the start of a line.
const AccountKey kKeys[] = {
    {u"ID", Form::Id, &CAccountData::ID},
    TEXT(Title),
    TEXT(Address),
    {u"Alias", Form::List, &CAccountData::Aliases},
    NUMBER(RecvType),
    TEXT(RecvServer),
    NUMBER(RecvPort),
    TEXT(Account),
    {u"PasswordU", Form::Password, &CAccountData::Password},
    NUMBER(APOP),
    NUMBER(POPSSL),
    NUMBER(POPv6),
    TEXT(SendServer),
    NUMBER(SendPort),
    NUMBER(SMTPAUTH),
    NUMBER(SMTPAUTHSecure),
    NUMBER(SMTPSpecificPassword),
    TEXT(SMTPAccount),
    {u"SMTPPasswordU", Form::Password, &CAccountData::SMTPPassword},
    NUMBER(SMTPSSL),
    NUMBER(SMTPv6),
    NUMBER(TimeOut),
    NUMBER(MaxRcpt),
    NUMBER(DeleteAfterRead),
    NUMBER(DeleteDuration),
    NUMBER(Duration),
    TEXT(Handle),
    {u"Handles", Form::List, &CAccountData::Handles},
    NUMBER(ChangeDefaultHandle),
    TEXT(ReplyAddress),
    {u"ReplyAddresses", Form::List, &CAccountData::ReplyAddresses},
    NUMBER(ChangeDefaultReplyAddress),
    TEXT(DefSortDest),
    NUMBER(Active),
    NUMBER(ReadContents),
    NUMBER(ReadContentsLimit),
    NUMBER(ReadContentsThreshold),
    // Written only when chosen, so files of other installations keep their bytes.
    {u"AllowPlainPassword", Form::Number, &CAccountData::AllowPlainPassword, When::NotZero},
    {u"Password", Form::PasswordOld, &CAccountData::Password, When::Never},
    {u"SMTPPassword", Form::PasswordOld, &CAccountData::SMTPPassword, When::Never},
};

#undef NUMBER
#undef TEXT

// The section that remembers the largest id ever given, once it is larger
// than every id present; readers that know only "[Account]" skip it.
constexpr std::u16string_view kSpentIdsSection = u"[AccountIDs]";
constexpr std::u16string_view kLargestIdKey = u"LargestID";

template <typename T>
T& Field(CAccountData& account, const AccountKey& key) {
  return account.*std::get<T CAccountData::*>(key.member);
}
template <typename T>
const T& Field(const CAccountData& account, const AccountKey& key) {
  return account.*std::get<T CAccountData::*>(key.member);
}

// Leading decimal digits with an optional sign; none gives 0.
int32_t LeadingDecimal(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT32_MAX} + 1);
  }
  value = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

uint32_t LeadingHex(std::u16string_view text) {
  uint64_t value = 0;
  for (char16_t c : text) {
    int digit = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : c >= u'a' && c <= u'f' ? c - u'a' + 10 : -1;
    if (digit < 0) break;
    value = std::min<uint64_t>(value * 16 + static_cast<uint64_t>(digit), 0xFFFFFFFFu);
  }
  return static_cast<uint32_t>(value);
}

// A stored password: eight characters of salt, then the password.
void TakeStoredPassword(std::u16string_view value, bool wide, std::u16string& field) {
  if (wide) {
    if (auto text = UnscramblePasswordWide(value); text && text->size() > 8) field = text->substr(8);
    return;
  }
  if (auto bytes = UnscramblePassword(value); bytes && bytes->size() > 8) field = Cp932ToUtf16(bytes->substr(8));
}

std::u16string HexId(uint32_t id) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", id);
  return Utf8ToUtf16(text);
}

void ReadValue(CAccountData& account, const AccountKey& key, std::u16string_view value) {
  switch (key.form) {
    case Form::Id: Field<uint32_t>(account, key) = LeadingHex(value); break;
    case Form::Number: Field<int32_t>(account, key) = LeadingDecimal(value); break;
    case Form::Text: Field<std::u16string>(account, key) = value; break;
    case Form::List: Field<std::vector<std::u16string>>(account, key).emplace_back(value); break;
    case Form::Password: TakeStoredPassword(value, true, Field<std::u16string>(account, key)); break;
    case Form::PasswordOld: TakeStoredPassword(value, false, Field<std::u16string>(account, key)); break;
  }
}

void ReadAccountLine(std::u16string_view line, CAccountData& account) {
  for (const AccountKey& key : kKeys) {
    if (line.size() > key.name.size() && line.starts_with(key.name) && line[key.name.size()] == u'=') {
      ReadValue(account, key, line.substr(key.name.size() + 1));
      return;
    }
  }
}

// A value on one line: a CR or LF in it would start a line of its own.
std::u16string OneLine(std::u16string_view text) {
  std::u16string out(text);
  std::erase_if(out, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  return out;
}

void WriteAccount(std::u16string& out, const CAccountData& account) {
  auto line = [&](std::u16string_view key, std::u16string_view value) {
    out.append(key).append(u"=").append(OneLine(value)).append(u"\n");
  };
  out.append(u"[Account]\n");
  for (const AccountKey& key : kKeys) {
    if (key.when == When::Never) continue;
    if (key.when == When::NotZero && Field<int32_t>(account, key) == 0) continue;
    switch (key.form) {
      case Form::Id: line(key.name, HexId(Field<uint32_t>(account, key))); break;
      case Form::Number: line(key.name, DecimalText(Field<int32_t>(account, key))); break;
      case Form::Text: line(key.name, Field<std::u16string>(account, key)); break;
      case Form::List:
        for (const std::u16string& element : Field<std::vector<std::u16string>>(account, key)) line(key.name, element);
        break;
      case Form::Password: line(key.name, u""); break;
      case Form::PasswordOld: break;
    }
  }
}

}  // namespace

std::u16string SecretAccountName(const CAccountData& account) { return HexId(account.ID); }

std::u16string AccountFileText(const CAccountArray& accounts) {
  std::u16string text;
  uint32_t largestPresent = 0;
  for (const auto& account : accounts.Accounts) {
    WriteAccount(text, *account);
    largestPresent = std::max(largestPresent, account->ID);
  }
  // Only after the account with the largest id was deleted does the file
  // need to say which ids are spent.
  if (accounts.LargestIdGiven() > largestPresent) {
    text.append(kSpentIdsSection).append(u"\n").append(kLargestIdKey).append(u"=");
    text.append(HexId(accounts.LargestIdGiven())).append(u"\n");
  }
  return text;
}

void ParseAccountFileText(std::u16string_view text, CAccountArray& accounts) {
  std::vector<std::u16string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of(u"\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    const size_t next = text.compare(end, 2, u"\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  size_t first = accounts.Accounts.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == kSpentIdsSection) {
      for (; i + 1 < lines.size() && !lines[i + 1].starts_with(u"["); ++i) {
        const std::u16string_view line = lines[i + 1];
        if (line.starts_with(kLargestIdKey) && line.substr(kLargestIdKey.size()).starts_with(u"=")) {
          accounts.RememberIdGiven(LeadingHex(line.substr(kLargestIdKey.size() + 1)));
        }
      }
      continue;
    }
    if (lines[i] != u"[Account]") continue;
    auto account = std::make_unique<CAccountData>();
    for (; i + 1 < lines.size() && !lines[i + 1].starts_with(u"["); ++i) ReadAccountLine(lines[i + 1], *account);
    accounts.Accounts.push_back(std::move(account));
  }
  // The first record of an id wins; records without an id go.
  for (size_t i = first; i < accounts.Accounts.size(); ++i) {
    for (size_t j = 0; j < i; ++j) {
      if (accounts.Accounts[j]->ID == accounts.Accounts[i]->ID) accounts.Accounts[i]->ID = 0;
    }
  }
  std::erase_if(accounts.Accounts, [](const auto& account) { return account->ID == 0; });
}

bool CAccountArray::Load(const std::filesystem::path& dataFolder, SecretStore& secrets, UserPrompt* prompt) {
  const size_t first = Accounts.size();
  const std::filesystem::path base = dataFolder / "ACCOUNT.DAT";
  try {
    CTripleFile file;
    if (!file.Open(base, CFileMode::typeText, kAccountFileDamageText)) return !AnyGenerationExists(base);
    std::u16string text;
    std::u16string line;
    while (ReadSettingsLine(file, line)) text.append(line).append(u"\n");
    ParseAccountFileText(text, *this);
  } catch (const CFileException&) {
    return false;
  }
  bool unanswered = false;
  for (size_t i = first; i < Accounts.size(); ++i) {
    CAccountData& account = *Accounts[i];
    auto take = [&](std::u16string& field, CAccountData::StoredPassword& state, SecretRole role) {
      state = CAccountData::StoredPassword::known;
      if (!field.empty()) return;  // an older file's password moves to the store at the next save
      SecretReadResult read = secrets.Read({SecretAccountName(account), role});
      if (read.status == SecretStatus::Ok) field = std::move(read.secret);
      // Not read is not "none": the keyring keeps its copy until it answers.
      if (read.status == SecretStatus::NoKeyring || read.status == SecretStatus::Failed) {
        state = CAccountData::StoredPassword::unknown;
        unanswered = true;
      }
    };
    take(account.Password, account.PasswordState, SecretRole::Pop3Password);
    take(account.SMTPPassword, account.SMTPPasswordState, SecretRole::SmtpPassword);
  }
  // Running without any keyring is a choice, not a refusal: nothing to tell.
  const auto* fallback = dynamic_cast<const KeyringOrMemorySecretStore*>(&secrets);
  if (unanswered && prompt != nullptr && (fallback == nullptr || fallback->HasKeyring())) {
    prompt->Message(kKeyringUnansweredText, UserPrompt::Kind::Warning);
  }
  return true;
}

bool CAccountArray::Save(const std::filesystem::path& dataFolder, SecretStore& secrets) const {
  for (const auto& account : Accounts) {
    auto keep = [&](const std::u16string& password, CAccountData::StoredPassword state, SecretRole role) {
      const SecretKey key{SecretAccountName(*account), role};
      // A store that does not answer keeps nothing: the user is asked again, as for every password.
      // Only a password the user cleared is removed; one that could not be
      // read at start-up stays where it is.
      if (!password.empty()) {
        [[maybe_unused]] SecretStatus status = secrets.Store(key, password);
      } else if (state == CAccountData::StoredPassword::cleared) {
        [[maybe_unused]] SecretStatus status = secrets.Remove(key);
      }
    };
    keep(account->Password, account->PasswordState, SecretRole::Pop3Password);
    keep(account->SMTPPassword, account->SMTPPasswordState, SecretRole::SmtpPassword);
  }
  CTripleFile file;
  if (!file.Open(dataFolder / "ACCOUNT.DAT", CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::typeText, u""))
    return false;
  WriteSettingsString(file, AccountFileText(*this));
  return file.Commit();
}

}  // namespace taruvo

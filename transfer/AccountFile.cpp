// ACCOUNT.DAT: "[Account]" sections of key=value lines in the two-generation
// settings container, in a fixed order.
#include <algorithm>
#include <cstdio>

#include "foundation/CFileMode.h"
#include "foundation/CTripleFile.h"
#include "foundation/GenerationFiles.h"
#include "foundation/PasswordScramble.h"
#include "platform/Cp932.h"
#include "platform/FileErrors.h"
#include "platform/WideText.h"
#include "platform/SecretStore.h"
#include "platform/UserPrompt.h"
#include "transfer/CAccountArray.h"

namespace taruvo {
namespace {

using Int = int32_t CAccountData::*;
using Text = std::u16string CAccountData::*;
using List = std::vector<std::u16string> CAccountData::*;

// Turns account records into ACCOUNT.DAT text and back, with the passwords kept in the secret
// store instead of the file. Load gathers the settings lines, ParseAccountFileText cuts them into
// sections and ReadAccountLine fills a record through the key tables; passwords still empty are
// then fetched from the store. Save goes the other way, handing passwords to the store before it
// writes the text that WriteAccount builds. Both directions name a secret by SecretAccountName, so
// a record's ID is what ties it to its passwords.
struct NumberKey {
  std::u16string_view key;
  Int field;
};
struct TextKey {
  std::u16string_view key;
  Text field;
};
struct ListKey {
  std::u16string_view key;
  List field;
};

// These tables serve reading only. WriteAccount spells its keys out again in file order, so a new
// key needs an entry here and a line there, or its value is lost at the next save.
constexpr NumberKey kNumbers[] = {
    {u"RecvType=", &CAccountData::RecvType},
    {u"RecvPort=", &CAccountData::RecvPort},
    {u"APOP=", &CAccountData::APOP},
    {u"POPSSL=", &CAccountData::POPSSL},
    {u"POPv6=", &CAccountData::POPv6},
    {u"SendPort=", &CAccountData::SendPort},
    {u"SMTPAUTH=", &CAccountData::SMTPAUTH},
    {u"SMTPAUTHSecure=", &CAccountData::SMTPAUTHSecure},
    {u"SMTPSpecificPassword=", &CAccountData::SMTPSpecificPassword},
    {u"SMTPSSL=", &CAccountData::SMTPSSL},
    {u"SMTPv6=", &CAccountData::SMTPv6},
    {u"TimeOut=", &CAccountData::TimeOut},
    {u"MaxRcpt=", &CAccountData::MaxRcpt},
    {u"DeleteAfterRead=", &CAccountData::DeleteAfterRead},
    {u"DeleteDuration=", &CAccountData::DeleteDuration},
    {u"Duration=", &CAccountData::Duration},
    {u"ChangeDefaultHandle=", &CAccountData::ChangeDefaultHandle},
    {u"ChangeDefaultReplyAddress=", &CAccountData::ChangeDefaultReplyAddress},
    {u"Active=", &CAccountData::Active},
    {u"ReadContents=", &CAccountData::ReadContents},
    {u"ReadContentsLimit=", &CAccountData::ReadContentsLimit},
    {u"ReadContentsThreshold=", &CAccountData::ReadContentsThreshold},
    {u"AllowPlainPassword=", &CAccountData::AllowPlainPassword},
};
// The "=" belongs to the key: without it "Handle" would also match a "Handles=" line and take a
// list entry as the single value.
constexpr TextKey kTexts[] = {
    {u"Title=", &CAccountData::Title},         {u"Address=", &CAccountData::Address},
    {u"RecvServer=", &CAccountData::RecvServer}, {u"Account=", &CAccountData::Account},
    {u"SendServer=", &CAccountData::SendServer}, {u"SMTPAccount=", &CAccountData::SMTPAccount},
    {u"Handle=", &CAccountData::Handle},         {u"ReplyAddress=", &CAccountData::ReplyAddress},
    {u"DefSortDest=", &CAccountData::DefSortDest},
};
// These keys may repeat within a section; every line adds one entry, so the order of the lines is
// the order of the list.
constexpr ListKey kLists[] = {
    {u"Alias=", &CAccountData::Aliases},
    {u"Handles=", &CAccountData::Handles},
    {u"ReplyAddresses=", &CAccountData::ReplyAddresses},
};

// Leading decimal digits with an optional sign; none gives 0.
int32_t LeadingDecimal(std::u16string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    // Capping at INT32_MAX + 1 keeps long digit runs from overflowing and still lets INT32_MIN be
    // reached after the sign is applied. "99999999999" stops at 2147483648 and the final clamp
    // makes it 2147483647.
    value = std::min<int64_t>(value * 10 + (text[i] - u'0'), int64_t{INT32_MAX} + 1);
  }
  value = negative ? -value : value;
  return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Reads hex digits of either case up to the first other character and saturates at FFFFFFFF. "1Fx"
// gives 31; no digits give 0, which ParseAccountFileText treats as a record without an id.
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
    // A value that cannot be unscrambled, or that holds nothing after the salt, leaves the field
    // as it was.
    if (auto text = UnscramblePasswordWide(value); text && text->size() > 8) field = text->substr(8);
    return;
  }
  // The salt is cut off while the text is still bytes. After the conversion a double-byte
  // character would count as one, and the cut at 8 would fall in the wrong place.
  if (auto bytes = UnscramblePassword(value); bytes && bytes->size() > 8) field = Cp932ToUtf16(bytes->substr(8));
}

// A key found in none of the tables is passed over without an error. Since the record does not
// hold such a line, the next save drops it.
bool ReadAccountLine(std::u16string_view line, CAccountData& account) {
  auto value = [&](std::u16string_view key) { return line.substr(key.size()); };
  if (line.starts_with(u"ID=")) {
    account.ID = LeadingHex(value(u"ID="));
    return true;
  }
  for (const NumberKey& k : kNumbers) {
    // The comma operator stores the number and then yields true, so a value of 0 still counts as a
    // recognised line.
    if (line.starts_with(k.key)) return (account.*k.field = LeadingDecimal(value(k.key))), true;
  }
  for (const TextKey& k : kTexts) {
    if (line.starts_with(k.key)) return (account.*k.field = value(k.key)), true;
  }
  for (const ListKey& k : kLists) {
    if (line.starts_with(k.key)) return (account.*k.field).emplace_back(value(k.key)), true;
  }
  // The wide and the narrow key fill the same field, so if a section has both, the later line that
  // yields a password wins.
  if (line.starts_with(u"PasswordU=")) TakeStoredPassword(value(u"PasswordU="), true, account.Password);
  if (line.starts_with(u"SMTPPasswordU=")) TakeStoredPassword(value(u"SMTPPasswordU="), true, account.SMTPPassword);
  if (line.starts_with(u"Password=")) TakeStoredPassword(value(u"Password="), false, account.Password);
  if (line.starts_with(u"SMTPPassword=")) TakeStoredPassword(value(u"SMTPPassword="), false, account.SMTPPassword);
  return true;
}

std::u16string Number(int32_t value) { return Utf8ToUtf16(std::to_string(value)); }

// A value on one line: a CR or LF in it would start a line of its own.
std::u16string OneLine(std::u16string_view text) {
  std::u16string out(text);
  std::erase_if(out, [](char16_t c) { return c == u'\r' || c == u'\n'; });
  return out;
}

void WriteAccount(std::u16string& out, const CAccountData& a) {
  auto line = [&](std::u16string_view key, std::u16string_view value) {
    out.append(key).append(OneLine(value)).append(u"\n");
  };
  auto number = [&](std::u16string_view key, int32_t value) { line(key, Number(value)); };
  char id[16];
  // Eight upper-case digits with leading zeros: ID 0x1F is written as 0000001F.
  std::snprintf(id, sizeof id, "%08X", a.ID);
  out.append(u"[Account]\n");
  line(u"ID=", Utf8ToUtf16(id));
  line(u"Title=", a.Title);
  line(u"Address=", a.Address);
  for (const auto& alias : a.Aliases) line(u"Alias=", alias);
  number(u"RecvType=", a.RecvType);
  line(u"RecvServer=", a.RecvServer);
  number(u"RecvPort=", a.RecvPort);
  line(u"Account=", a.Account);
  line(u"PasswordU=", u"");  // the password is in the secret store
  number(u"APOP=", a.APOP);
  number(u"POPSSL=", a.POPSSL);
  number(u"POPv6=", a.POPv6);
  line(u"SendServer=", a.SendServer);
  number(u"SendPort=", a.SendPort);
  number(u"SMTPAUTH=", a.SMTPAUTH);
  number(u"SMTPAUTHSecure=", a.SMTPAUTHSecure);
  number(u"SMTPSpecificPassword=", a.SMTPSpecificPassword);
  line(u"SMTPAccount=", a.SMTPAccount);
  line(u"SMTPPasswordU=", u"");
  number(u"SMTPSSL=", a.SMTPSSL);
  number(u"SMTPv6=", a.SMTPv6);
  number(u"TimeOut=", a.TimeOut);
  number(u"MaxRcpt=", a.MaxRcpt);
  number(u"DeleteAfterRead=", a.DeleteAfterRead);
  number(u"DeleteDuration=", a.DeleteDuration);
  number(u"Duration=", a.Duration);
  line(u"Handle=", a.Handle);
  for (const auto& handle : a.Handles) line(u"Handles=", handle);
  number(u"ChangeDefaultHandle=", a.ChangeDefaultHandle);
  line(u"ReplyAddress=", a.ReplyAddress);
  for (const auto& address : a.ReplyAddresses) line(u"ReplyAddresses=", address);
  number(u"ChangeDefaultReplyAddress=", a.ChangeDefaultReplyAddress);
  line(u"DefSortDest=", a.DefSortDest);
  number(u"Active=", a.Active);
  number(u"ReadContents=", a.ReadContents);
  number(u"ReadContentsLimit=", a.ReadContentsLimit);
  number(u"ReadContentsThreshold=", a.ReadContentsThreshold);
  // Written only when chosen, so files of other installations keep their bytes.
  if (a.AllowPlainPassword != 0) number(u"AllowPlainPassword=", a.AllowPlainPassword);
}

}  // namespace

// Stored passwords are found again by this name. Another format would leave the existing entries
// in the store unreachable, so it must stay as it is.
std::u16string SecretAccountName(const CAccountData& account) {
  char id[16];
  std::snprintf(id, sizeof id, "%08X", account.ID);
  return Utf8ToUtf16(id);
}

std::u16string AccountFileText(const CAccountArray& accounts) {
  std::u16string text;
  for (const auto& account : accounts.Accounts) WriteAccount(text, *account);
  return text;
}

void ParseAccountFileText(std::u16string_view text, CAccountArray& accounts) {
  std::vector<std::u16string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find_first_of(u"\r\n");
    lines.push_back(text.substr(0, end));
    if (end == std::u16string_view::npos) break;
    // CR LF counts as one line end, a lone CR or LF as one too. In "a\r\nb" the break is at 1 and
    // the next line starts at 3; stepping by 1 would add an empty line between them.
    const size_t next = text.compare(end, 2, u"\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  // The list may already hold accounts; parsing appends, and the duplicate check below starts at
  // the first new record.
  size_t first = accounts.Accounts.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != u"[Account]") continue;
    auto account = std::make_unique<CAccountData>();
    // Looks one line ahead, so that i stops on the section's last line and the outer loop's step
    // lands on the next header. Lines before the first "[Account]" or under another header are
    // skipped.
    for (; i + 1 < lines.size() && !lines[i + 1].starts_with(u"["); ++i) ReadAccountLine(lines[i + 1], *account);
    accounts.Accounts.push_back(std::move(account));
  }
  // The first record of an id wins; records without an id go.
  for (size_t i = first; i < accounts.Accounts.size(); ++i) {
    // Compares with every earlier record, including those present before the parse. Duplicates are
    // marked with ID 0 instead of being erased here, which keeps the indices valid: of the IDs 5,
    // 5, 5 the second and third become 0.
    for (size_t j = 0; j < i; ++j) {
      if (accounts.Accounts[j]->ID == accounts.Accounts[i]->ID) accounts.Accounts[i]->ID = 0;
    }
  }
  std::erase_if(accounts.Accounts, [](const auto& account) { return account->ID == 0; });
}

bool CAccountArray::Load(const std::filesystem::path& dataFolder, SecretStore& secrets) {
  const size_t first = Accounts.size();
  const std::filesystem::path base = dataFolder / "ACCOUNT.DAT";
  try {
    CTripleFile file;
    // Failing to open counts as success when no generation of the file exists, so a fresh data
    // folder loads as an empty list. If one exists but cannot be opened, the load fails.
    if (!file.Open(base, CFileMode::typeText, kAccountFileDamageText)) return !AnyGenerationExists(base);
    std::u16string text;
    std::u16string line;
    while (ReadSettingsLine(file, line)) text.append(line).append(u"\n");
    // Parsing waits until the whole text is read, so a read that throws CFileException leaves the
    // account list untouched.
    ParseAccountFileText(text, *this);
  } catch (const CFileException&) {
    return false;
  }
  bool unanswered = false;
  for (size_t i = first; i < Accounts.size(); ++i) {
    CAccountData& account = *Accounts[i];
    auto take = [&](std::u16string& field, CAccountData::StoredPassword& state, SecretRole role) {
      // Stays known when the store answers without a password: the field is then empty because
      // there is none. Save depends on this state to tell such an account from one whose password
      // could not be read.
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
  // One flag covers both passwords of all accounts, so the user sees a single message. A store of
  // another type than KeyringOrMemorySecretStore is taken to have a keyring.
  if (unanswered && (fallback == nullptr || fallback->HasKeyring())) {
    CurrentPrompt().Message(kKeyringUnansweredText, UserPrompt::Kind::Warning);
  }
  // Unread passwords do not fail the load; the accounts are usable and their state records what is
  // missing.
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
  // The passwords have already gone to the store by now, so a false result from here on speaks for
  // the file alone and does not undo them.
  CTripleFile file;
  if (!file.Open(dataFolder / "ACCOUNT.DAT", CFileMode::modeCreate | CFileMode::modeWrite | CFileMode::typeText, u""))
    return false;
  WriteSettingsString(file, AccountFileText(*this));
  return file.Commit();
}

}  // namespace taruvo

// One mail account: its addresses, POP3 and SMTP servers with their log-on
// data, connection choices, the policy for mail left on the server, and the
// sender names and mailbox used when its mail is written or sorted.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace taruvo {

class CAccountData {
 public:
  CAccountData() = default;
  virtual ~CAccountData() = default;
  CAccountData(const CAccountData&) = default;
  CAccountData& operator=(const CAccountData&) = default;

  // A record for the account dialog's "new account": TLS on both servers
  // (ports 995 and 465), as a new account should start.
  static CAccountData NewAccount();

  // Puts Handle / ReplyAddress at the front of their history when absent.
  void RememberHandle();
  void RememberReplyAddress();
  // The mailbox the account's mail is sorted into when no rule takes it:
  // its default destination, else its address.
  const std::u16string& ReceivingMailbox() const { return DefSortDest.empty() ? Address : DefSortDest; }

  std::u16string Title;
  uint32_t ID = 0;
  std::u16string Address;
  std::vector<std::u16string> Aliases;
  int32_t RecvType = 0;
  std::u16string RecvServer;
  int32_t RecvPort = 110;  // 0 means 110
  std::u16string Account;
  std::u16string Password;  // in memory only; stored through the secret store
  // What is known of a password kept in the secret store: `unknown` while
  // the keyring did not answer when the accounts were loaded (an empty field
  // then says nothing, and the keyring's copy stays), `cleared` once the
  // user emptied it (the keyring's copy goes at the next save).
  enum class StoredPassword : uint8_t { known, unknown, cleared };
  StoredPassword PasswordState = StoredPassword::known;
  StoredPassword SMTPPasswordState = StoredPassword::known;
  // The user's change of a password; an empty one is a password cleared.
  void ChangePassword(std::u16string text) { Change(Password, PasswordState, std::move(text)); }
  void ChangeSMTPPassword(std::u16string text) { Change(SMTPPassword, SMTPPasswordState, std::move(text)); }
  int32_t APOP = 0;
  int32_t POPSSL = 0;
  int32_t POPv6 = 0;
  std::u16string SendServer;
  int32_t SendPort = 25;  // 0 means 25
  int32_t SMTPAUTH = 0;
  int32_t SMTPAUTHSecure = 0;
  int32_t SMTPSpecificPassword = 0;
  std::u16string SMTPAccount;
  std::u16string SMTPPassword;  // in memory only
  int32_t SMTPSSL = 0;
  int32_t SMTPv6 = 0;
  int32_t TimeOut = 180;  // seconds
  int32_t MaxRcpt = 100;
  int32_t DeleteAfterRead = 0;
  int32_t DeleteDuration = 0;
  int32_t Duration = 14;  // days
  std::u16string Handle;
  std::vector<std::u16string> Handles;
  int32_t ChangeDefaultHandle = 1;
  std::u16string ReplyAddress;
  std::vector<std::u16string> ReplyAddresses;
  int32_t ChangeDefaultReplyAddress = 1;
  std::u16string DefSortDest;
  int32_t Active = 1;
  int32_t ReadContents = 1;
  int32_t ReadContentsLimit = 0;
  int32_t ReadContentsThreshold = 3072;  // KB
  // A password (PASS, AUTH LOGIN, AUTH PLAIN) may go over a connection
  // without TLS only when this is on. Off unless the user chose it.
  int32_t AllowPlainPassword = 0;

 private:
  static void Change(std::u16string& field, StoredPassword& state, std::u16string text) {
    state = text.empty() ? StoredPassword::cleared : StoredPassword::known;
    field = std::move(text);
  }
};

// Inserts text at index 0 unless an element equals it exactly.
void AddStringIfAbsent(std::vector<std::u16string>& list, const std::u16string& text);

}  // namespace taruvo

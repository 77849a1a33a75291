// The values of the basic account page as its controls hold them (texts as
// typed, check boxes as flags), taken from an account and written back,
// and which controls the page's current choices enable.
#pragma once

#include <string>
#include <vector>

namespace taruvo {

class CAccountData;

struct AccountBasicForm {
  std::u16string address;
  std::vector<std::u16string> aliases;  // working copy of Alias
  std::u16string handle;
  std::vector<std::u16string> handles;  // working copy of Handles
  bool changeDefaultHandle = true;

  std::u16string recvServer;
  std::u16string recvPort;
  std::u16string account;
  std::u16string password;  // the receive password, plain, in memory only
  bool popV6 = false;
  bool popSsl = false;
  bool apop = false;

  std::u16string sendServer;
  std::u16string sendPort;
  bool smtpV6 = false;
  bool smtpSsl = false;
  bool smtpAuth = false;
  bool smtpSpecific = false;
  std::u16string smtpAccount;
  std::u16string smtpPassword;
  bool smtpAuthSecure = false;

  bool readContents = false;
  bool readLimit = false;
  std::u16string readThreshold;  // KB
  bool deleteAfterRead = false;
  bool deleteDuration = false;
  std::u16string duration;  // days

  // The user's answer to the question about passwords over connections
  // without TLS (AllowPlainPassword).
  bool allowPlainPassword = false;
};

// Which of the dependent controls the current choices enable (and, for the
// first four, show: they are hidden while disabled).
struct AccountBasicEnabled {
  bool apop = false;            // receive secure log-on: only without receive TLS
  bool smtpSpecific = false;    // only with SMTP authentication
  bool smtpAuthSecure = false;  // with SMTP authentication and without send TLS
  bool smtpAccount = false;     // send account and send password: own log-on chosen
  bool readLimit = false;       // "サイズが" and its label
  bool readThreshold = false;   // the size box
  bool duration = false;        // the days box
};

AccountBasicForm BasicFormFromAccount(const CAccountData& account);
AccountBasicEnabled BasicEnabled(const AccountBasicForm& form);
// Writes the form into the account; a field whose control is disabled keeps
// its value. A changed password is recorded as the user's change.
void WriteBasicForm(const AccountBasicForm& form, CAccountData& account);

// The label beside a password button.
std::u16string PasswordStateText(const std::u16string& password);

}  // namespace taruvo

// The check of a reply the program sent, as the server delivered it:
// threading, subject, sender, the body's charset and text; and that the
// to-do list marks it sent. Shared by the reply test and the end-to-end run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace taruvo::test {

struct ExpectedReply {
  std::string inReplyTo;                // the answered mail's Message-ID
  std::vector<std::string> references;  // in this order, the answered one last
  std::u16string subject;               // decoded
  std::string fromAddress;              // the account's address
  std::string charset;                  // "iso-2022-jp" or "utf-8", lower case
  std::vector<std::u16string> bodyHas;  // the quote and the typed line, say
};

// A header field of a mail, its folded lines joined; empty when the mail
// has none.
std::string SentReplyField(const std::string& mail, const std::string& name);

// 0 when the delivered mail is the expected reply; else 1, with what
// differs printed.
int CheckDeliveredReply(const std::string& mail, const ExpectedReply& expected);

// 0 when TODOLIST.DAT of the data folder holds `items` items, every one
// marked sent; else 1, with what it holds printed.
int CheckToDoAllSent(const std::filesystem::path& data, size_t items);

}  // namespace taruvo::test

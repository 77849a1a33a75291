// The mail the end-to-end tests receive: every corpus mail, then Japanese
// mails made here in ISO-2022-JP, Shift_JIS and UTF-8 (some multipart with
// an attachment), each with a Message-ID of its own, up to a count.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace taruvo::test {

// The sender whose mails a sorting rule may send to a mailbox of their own:
// every fifth made mail comes from it.
inline constexpr char kLoopRuleSender[] = "rule-sender@example.net";

// The word every seventh made mail carries in its body: the even ones write
// it in hiragana, the odd ones in katakana, full width or (every third of
// those, never in an ISO-2022-JP mail, which cannot carry it) half width.
// A search for the katakana word that folds width finds the katakana mails
// of both widths and not the hiragana ones.
inline constexpr char kLoopSearchHiragana[] = "ふぁいあうぉーる";
inline constexpr char kLoopSearchKatakana[] = "ファイアウォール";
inline constexpr char kLoopSearchHalfWidth[] = "ﾌｧｲｱｳｫｰﾙ";

// What the check needs to know of a mail made here (not of a corpus mail).
struct LoopMadeMail {
  size_t number = 0;         // 0: not a made mail
  std::string messageId;     // with its angle brackets
  std::string fromAddress;
  std::string subject;       // UTF-8, as a reader sees it
  std::string firstLine;     // UTF-8, the body's first line
  std::string searchWord;    // UTF-8, the form of the word it carries; empty when none
};
LoopMadeMail LoopMadeMailOf(const std::string& uidl);
LoopMadeMail LoopMadeMailOfMessageId(const std::string& messageId);

// The addresses the made mails come from, for a server that takes replies
// to them.
std::vector<std::string> LoopSenders(size_t count);

// The bytes of the file attached to the made mail `made` (named
// "data<made>.bin"), or none when that mail carries no attachment.
std::optional<std::string> LoopAttachment(size_t made);

// UIDL -> the mail's bytes (CRLF lines), `count` in all (at least the
// corpus).
std::map<std::string, std::string> LoopMails(size_t count);

}  // namespace taruvo::test

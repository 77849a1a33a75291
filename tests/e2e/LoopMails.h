// The mail the end-to-end tests receive: every corpus mail, then Japanese
// mails made here in ISO-2022-JP, Shift_JIS and UTF-8 (some multipart with
// an attachment), each with a Message-ID of its own, up to a count.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>

namespace taruvo::test {

// The sender whose mails a sorting rule may send to a mailbox of their own:
// every fifth made mail comes from it.
inline constexpr char kLoopRuleSender[] = "rule-sender@example.net";

// The word every seventh made mail carries in its body, written in
// hiragana; every other one of them writes it in katakana (a search that
// folds kana finds both).
inline constexpr char kLoopSearchHiragana[] = "ふぁいあうぉーる";
inline constexpr char kLoopSearchKatakana[] = "ファイアウォール";

// The bytes of the file attached to the made mail `made` (named
// "data<made>.bin"), or none when that mail carries no attachment.
std::optional<std::string> LoopAttachment(size_t made);

// UIDL -> the mail's bytes (CRLF lines), `count` in all (at least the
// corpus).
std::map<std::string, std::string> LoopMails(size_t count);

}  // namespace taruvo::test

// The import's commit record as text: one line per item, a CRC line last.
#include "store/ImportJournal.h"

#include <charconv>
#include <cstdio>

#include "foundation/Crc32.h"

namespace taruvo {

namespace {

constexpr std::string_view kFirstLine = "TARUVO-IMPORT 1\n";

// Hex keeps blanks and newlines in a name from splitting a line: "a b" becomes 612062. An empty
// string becomes "-", since an empty word at the line's end would be lost in Words.
std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out.empty() ? "-" : out;
}

bool FromHex(std::string_view text, std::string& out) {
  out.clear();
  if (text == "-") return true;
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    unsigned value = 0;
    const auto r = std::from_chars(text.data() + i, text.data() + i + 2, value, 16);
    // Both digits must be consumed; "4g" stops after the 4 and is refused.
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return false;
    out += static_cast<char>(value);
  }
  return true;
}

// Splits at blanks.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    const size_t blank = line.find(' ', at);
    const size_t end = blank == std::string_view::npos ? line.size() : blank;
    words.push_back(line.substr(at, end - at));
    // Two blanks in a row give an empty word between them, which the number and word-count checks
    // then refuse. A blank at the end adds no word.
    at = end + 1;
  }
  return words;
}

template <typename T>
bool Number(std::string_view word, T& value) {
  // The whole word must be a number that fits T: "12x", an empty word and an overflowing value all
  // fail.
  const auto r = std::from_chars(word.data(), word.data() + word.size(), value);
  return r.ec == std::errc() && r.ptr == word.data() + word.size();
}

}  // namespace

ImportJournal::Record ImportJournal::Of(const MAILADDATA& record) {
  return Record{record.id, record.date, record.length, record.key, record.timestamp};
}

// Compares just the five fields that Of copies, so a change to the record's other fields, such as
// its flags, does not break the match.
bool ImportJournal::Matches(const Record& listed, const MAILADDATA& record) { return listed == Of(record); }

// Writes lengths, commit mark, records, queue files and fragment sets in that order. Field order
// within a line must agree with ParseImportJournal, which reads by position.
std::string ImportJournalText(const ImportJournal& journal) {
  std::string text(kFirstLine);
  text += "L " + std::to_string(journal.logLength) + ' ' + std::to_string(journal.cacheLength) + '\n';
  if (journal.commit) text += "C\n";
  for (const ImportJournal::Record& r : journal.records) {
    text += "R " + std::to_string(r.id) + ' ' + std::to_string(r.date) + ' ' + std::to_string(r.length) + ' ' +
            std::to_string(r.key) + ' ' + std::to_string(r.timestamp) + '\n';
  }
  for (const QueueFileIdentity& q : journal.queueFiles) {
    text += "Q " + std::to_string(q.inode) + ' ' + std::to_string(q.size) + ' ' + std::to_string(q.modifiedNs) + ' ' +
            Hex(q.name) + '\n';
  }
  for (const std::string& set : journal.fragmentSets) text += "F " + Hex(set) + '\n';
  char crc[32];
  // The CRC covers all text before the END line, the first line included.
  std::snprintf(crc, sizeof crc, "END %08x\n", Crc32(text.data(), text.size()));
  return text + crc;
}

std::optional<ImportJournal> ParseImportJournal(std::string_view text) {
  if (text.substr(0, kFirstLine.size()) != kFirstLine || text.size() < 13 || text.back() != '\n') return std::nullopt;
  const size_t endLine = text.rfind("END ", text.size() - 1);
  // The END line is 13 bytes: "END ", eight digits and a newline. It must close the text, so a
  // journal cut off while being written is refused.
  if (endLine == std::string_view::npos || endLine + 13 != text.size()) return std::nullopt;
  uint32_t crc = 0;
  const std::string_view digits = text.substr(endLine + 4, 8);
  if (std::from_chars(digits.data(), digits.data() + 8, crc, 16).ptr != digits.data() + 8 ||
      crc != Crc32(text.data(), endLine)) {
    return std::nullopt;
  }
  ImportJournal journal;
  std::string_view body = text.substr(kFirstLine.size(), endLine - kFirstLine.size());
  // The tag and the word count together select the line's kind; an unknown or misshapen line
  // rejects the whole journal, even though the CRC matched. The order of lines is not checked, and
  // without a C line commit keeps its default.
  while (!body.empty()) {
    const size_t newline = body.find('\n');
    if (newline == std::string_view::npos) return std::nullopt;
    const std::vector<std::string_view> w = Words(body.substr(0, newline));
    body.remove_prefix(newline + 1);
    if (w.size() == 3 && w[0] == "L") {
      if (!Number(w[1], journal.logLength) || !Number(w[2], journal.cacheLength)) return std::nullopt;
    } else if (w.size() == 1 && w[0] == "C") {
      journal.commit = true;
    } else if (w.size() == 6 && w[0] == "R") {
      ImportJournal::Record r;
      if (!Number(w[1], r.id) || !Number(w[2], r.date) || !Number(w[3], r.length) || !Number(w[4], r.key) ||
          !Number(w[5], r.timestamp)) {
        return std::nullopt;
      }
      journal.records.push_back(r);
    } else if (w.size() == 5 && w[0] == "Q") {
      QueueFileIdentity q;
      if (!Number(w[1], q.inode) || !Number(w[2], q.size) || !Number(w[3], q.modifiedNs) || !FromHex(w[4], q.name)) {
        return std::nullopt;
      }
      journal.queueFiles.push_back(std::move(q));
    } else if (w.size() == 2 && w[0] == "F") {
      std::string set;
      if (!FromHex(w[1], set)) return std::nullopt;
      journal.fragmentSets.push_back(std::move(set));
    } else {
      return std::nullopt;
    }
  }
  return journal;
}

}  // namespace taruvo

// The import's commit record as text: one line per item, a CRC line last.
#include "store/files/ImportJournal.h"

#include "store/files/JournalText.h"

namespace taruvo {

namespace {

// Turns an import journal into lines of text and back. The first word of a line is a letter for
// its kind, followed by numbers or hex text, so writer and parser must agree on letter, word count
// and word order. The writer seals the text as its last step, and the parser unseals it before it
// reads a line. Parsing is all or nothing: one malformed line rejects the whole journal.
constexpr std::string_view kFirstLine = "TARUVO-IMPORT 1\n";

// Hex keeps spaces and line breaks in a name from splitting a line: "a b" becomes 612062. An empty
// name becomes "-", so that its word still counts.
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
    // from_chars stops inside "4g" without an error, so only the end pointer shows that the second
    // digit was bad.
    if (r.ec != std::errc() || r.ptr != text.data() + i + 2) return false;
    out += static_cast<char>(value);
  }
  return true;
}

}  // namespace

ImportJournal::Record ImportJournal::Of(const MAILADDATA& record) {
  return Record{record.id, record.date, record.length, record.key, record.timestamp};
}

// Only the fields that Of copies take part in the comparison.
bool ImportJournal::Matches(const Record& listed, const MAILADDATA& record) { return listed == Of(record); }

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
  return SealJournalText(std::move(text));
}

std::optional<ImportJournal> ParseImportJournal(std::string_view text) {
  const std::optional<std::string_view> sealed = UnsealJournalText(text, kFirstLine);
  if (!sealed) return std::nullopt;
  ImportJournal journal;
  std::string_view body = *sealed;
  while (!body.empty()) {
    std::string_view line;
    if (!NextJournalLine(body, line)) return std::nullopt;
    const std::vector<std::string_view> w = JournalWords(line);
    // The word count is tested together with the letter, so a line with a word too few or too many
    // falls through to the rejection below. The order of lines is not checked, and a repeated L
    // line replaces the earlier lengths.
    if (w.size() == 3 && w[0] == "L") {
      if (!JournalNumber(w[1], journal.logLength) || !JournalNumber(w[2], journal.cacheLength)) return std::nullopt;
    } else if (w.size() == 1 && w[0] == "C") {
      journal.commit = true;
    } else if (w.size() == 6 && w[0] == "R") {
      ImportJournal::Record r;
      if (!JournalNumber(w[1], r.id) || !JournalNumber(w[2], r.date) || !JournalNumber(w[3], r.length) || !JournalNumber(w[4], r.key) ||
          !JournalNumber(w[5], r.timestamp)) {
        return std::nullopt;
      }
      journal.records.push_back(r);
    } else if (w.size() == 5 && w[0] == "Q") {
      QueueFileIdentity q;
      if (!JournalNumber(w[1], q.inode) || !JournalNumber(w[2], q.size) || !JournalNumber(w[3], q.modifiedNs) || !FromHex(w[4], q.name)) {
        return std::nullopt;
      }
      journal.queueFiles.push_back(std::move(q));
    } else if (w.size() == 2 && w[0] == "F") {
      std::string set;
      if (!FromHex(w[1], set)) return std::nullopt;
      journal.fragmentSets.push_back(std::move(set));
    } else {
      // An unknown kind is refused, not skipped, so the caller never gets a partly understood
      // journal.
      return std::nullopt;
    }
  }
  return journal;
}

}  // namespace taruvo

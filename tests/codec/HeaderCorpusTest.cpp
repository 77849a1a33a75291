// Every mail of the shared corpus, read and parsed the way the program reads
// a stored mail, checked field by field against Python's email package
// (tests/codec/py/headers_oracle.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/HeaderIdentifiers.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/dates/MailDate.h"
#include "foundation/files/CFileMode.h"
#include "platform/text/WideText.h"
#include "tests/support/ProgramOutput.h"
#include "tests/support/TestPaths.h"

namespace taruvo {
namespace {

// Where the program and Python part ways and the program is right (or the
// difference is the program's documented rule): file and field.
struct KnownDifference {
  // Path below the corpus folder, which must equal the name the oracle prints for the mail.
  std::string_view file;
  // The label given to Comparison::Expect, spelled exactly; fields of a body part carry its number
  // in front, as in "part 2 filename".
  std::string_view field;
  std::string_view why;
};
constexpr std::string_view kBoundaryCut =
    "Python cuts the unquoted boundary at its \"=\"; the whole value is the boundary the body uses";
constexpr std::string_view kBefore1970 = "dates before 1970 are no dates to the program";
constexpr std::string_view kPythonStops =
    "Python ends the header at a line that is no field; the program reads on to the empty line";
constexpr std::string_view kRunTogether =
    "several bare addresses without commas: the program joins the atoms, Python keeps the first";
// The list is checked both ways: a difference missing here fails the test, and so does an entry
// that no longer occurs. A change to the parser that removes a difference must therefore remove
// its entry too.
constexpr KnownDifference kKnownDifferences[] = {
    {"attachment_emails/attachment_with_base64_encoded_name.eml", "part 2 filename",
     "an unquoted encoded word as the name: Python gives an empty name, the program decodes it"},
    {"attachment_emails/attachment_with_encoded_name.eml", "part 2 filename",
     "RFC 2231 name declared iso-2022-jp but holding byte 0x8A: the program reads it as Shift_JIS, "
     "Python replaces it"},
    {"attachment_emails/attachment_with_unquoted_name.eml", "part 2 filename",
     "an unquoted file name with blanks runs on to \";\" as its mailer meant; Python keeps the first word"},
    {"error_emails/bad_subject.eml", "from",
     "RFC 2047: blanks between adjacent encoded words are dropped; Python keeps them"},
    {"error_emails/content_transfer_encoding_empty.eml", "cte",
     "an empty Content-Transfer-Encoding gives no token; Python substitutes its default 7bit"},
    {"error_emails/invalid_subject_characters.eml", "subject",
     "Latin-1 bytes without a charset: the program reads the default code page, Python puts U+FFFD"},
    {"error_emails/missing_body.eml", "to",
     "\"<Undisclosed-Recipient:@host;>\": a group name inside angle brackets gives no address"},
    {"error_emails/multiple_content_types.eml", "content-type",
     "with Content-Transfer-Encoding asked for, each later Content-Type is parsed over the first; "
     "Python keeps the first"},
    {"error_emails/multiple_invalid_content_dispositions.eml", "disposition",
     "the last Content-Disposition counts; Python refuses its encoded word and gives nothing"},
    {"mime_emails/raw_email_with_binary_encoded.eml", "boundary", kBoundaryCut},
    {"mime_emails/raw_email_with_illegal_boundary.eml", "boundary", kBoundaryCut},
    {"multipart_report_emails/multi_address_bounce1.eml", "from",
     "the comment behind a bare address is its display name; Python drops comments"},
    {"multipart_report_emails/multi_address_bounce2.eml", "from",
     "the comment behind a bare address is its display name; Python drops comments"},
    {"plain_emails/mix_caps_content_type.eml", "from",
     "\"Big Bug bb@bug.com\": the program joins the atoms, Python quotes them as a local part"},
    {"plain_emails/mix_caps_content_type.eml", "message-id",
     "a Message-ID without brackets is given its brackets"},
    {"plain_emails/raw_email8.eml", "part 2 filename",
     "RFC 2231 name declared iso-2022-jp but holding byte 0x8A: the program reads it as Shift_JIS, "
     "Python replaces it"},
    {"plain_emails/raw_email_bad_time.eml", "date",
     "\"May 8, 2005 1:17 PM\" puts the month first, which the date grammar does not take; Python "
     "makes a year beyond 3000 of it"},
    {"plain_emails/raw_email_bad_time.eml", "boundary", kBoundaryCut},
    {"plain_emails/raw_email_double_at_in_header.eml", "message-id",
     "the bracketed identifier is taken as written; Python cuts it at the second at sign"},
    {"plain_emails/raw_email_incorrect_header.eml", "from", kPythonStops},
    {"plain_emails/raw_email_incorrect_header.eml", "to", kPythonStops},
    {"plain_emails/raw_email_incorrect_header.eml", "date", kPythonStops},
    {"plain_emails/raw_email_incorrect_header.eml", "received", kPythonStops},
    {"plain_emails/raw_email_multiple_from.eml", "from", kRunTogether},
    {"plain_emails/raw_email_multiple_from.eml", "to", kRunTogether},
    {"plain_emails/raw_email_string_in_date_field.eml", "received",
     "the trace's date follows a \";\" inside an unclosed comment, which does not count; Python "
     "takes the text behind the last \";\""},
    {"plain_emails/raw_email_with_at_display_name.eml", "to",
     "\"Mikel@Lindsaar <raasdnil@gmail.com>\": the angle address is the address; Python takes the name"},
    {"rfc2822/example04.eml", "date", kBefore1970},
    {"rfc2822/example10.eml", "date", kBefore1970},
    {"rfc2822/example13.eml", "from", kPythonStops},
    {"rfc2822/example13.eml", "to", kPythonStops},
    {"rfc2822/example13.eml", "date", kPythonStops},
};

using Record = std::vector<std::string>;  // key, then the fields

// One header block as the oracle saw it: its raw text and the records printed for it, in header
// order. The order matters, since ExpectedFileName and FirstTypeParameters read a record by what
// came before it.
struct PartRecords {
  std::string rawHeader;
  std::vector<Record> records;
};

// Part 0 is the mail's own header; the parts from 1 on are compared for their content fields only.
struct MailRecords {
  std::string file;
  std::vector<PartRecords> parts;
};

// Values travel as hex because tabs and line ends separate the oracle's fields and records: "480A"
// gives the bytes 0x48 0x0A. Both "=" and "-" give an empty string, so callers cannot tell the two
// apart, and an odd last digit is dropped.
std::string Unhex(const std::string& hex) {
  if (hex == "=" || hex == "-") return {};
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) {
    out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return out;
}

// Turns the oracle's lines into a tree. A "file" line opens a mail, a "part" line opens a part of
// the latest mail, and any other line belongs to the latest part, so the oracle must print them in
// that order: back() on an empty vector is undefined.
std::vector<MailRecords> ReadOracle(const std::string& output) {
  std::vector<MailRecords> mails;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    Record record;
    std::istringstream fields(line);
    // getline yields nothing after a final tab, so an empty last value would make the record one
    // field shorter and a later at() would throw. Empty values therefore need a marker such as
    // "=".
    for (std::string field; std::getline(fields, field, '\t');) record.push_back(field);
    if (record.empty()) continue;
    if (record[0] == "file") {
      mails.push_back({record.at(1), {}});
    } else if (record[0] == "part") {
      mails.back().parts.push_back({Unhex(record.at(2)), {}});
    } else {
      mails.back().parts.back().records.push_back(std::move(record));
    }
  }
  return mails;
}

HeaderLines SplitRawHeader(const std::string& raw) {
  HeaderLines lines;
  std::istringstream in(raw);
  for (std::string line; std::getline(in, line);) {
    // The stream is split at LF only, so the CR of a CRLF is still there. Folded lines stay
    // separate elements.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Runs of white space become one blank, none at either end: unfolding may
// leave a tab or two blanks where the other side leaves one.
std::string Squeeze(std::string_view text) {
  std::string out;
  bool space = false;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // A blank is only remembered here and written before the next visible character. That drops
      // blanks at the end, and the test for an empty result drops those at the start: "\t a \r\n b
      // " becomes "a b".
      space = !out.empty();
    } else {
      if (space) out += ' ';
      space = false;
      out += c;
    }
  }
  return out;
}

std::string Lower(std::string text) {
  // tolower is undefined for negative values other than EOF, and bytes from 0x80 up are negative
  // where char is signed.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Gathers the differences of one mail instead of failing at once, so that the test can hold each
// against the list of known ones.
class Comparison {
 public:
  explicit Comparison(std::string file) : m_file(std::move(file)) {}

  void Expect(std::string_view field, const std::string& ours, const std::string& python) {
    if (ours != python) m_differences.push_back({std::string(field), ours, python});
  }

  struct Difference {
    std::string field, ours, python;
  };
  const std::vector<Difference>& Differences() const { return m_differences; }
  const std::string& File() const { return m_file; }

 private:
  std::string m_file;
  std::vector<Difference> m_differences;
};

// Keeps the order of the records, so front() is the first such field of the header and back() the
// last. The pointers lead into part.records and hold only while that vector is unchanged.
std::vector<const Record*> RecordsOf(const PartRecords& part, std::string_view key) {
  std::vector<const Record*> out;
  for (const Record& record : part.records) {
    if (record[0] == key) out.push_back(&record);
  }
  return out;
}

// Only what the oracle reports is compared: without a subject record nothing is checked. A
// "subject8" record is held against rawSubject instead of the decoded subject.
void CompareSubject(const CMailHeaderInfo& ours, const PartRecords& part, Comparison& cmp) {
  for (const Record* r : RecordsOf(part, "subject")) {
    cmp.Expect("subject", Squeeze(Utf16ToUtf8(ours.subject)), Squeeze(Unhex(r->at(1))));
  }
  for (const Record* r : RecordsOf(part, "subject8")) {
    cmp.Expect("subject", Squeeze(ours.rawSubject), Squeeze(Unhex(r->at(1))));
  }
}

// Joins each address list into one string, so a different count, order, address or name all show
// up as a single difference of that field. A list that only one side finds is a difference as
// well.
void CompareAddresses(const CMailHeaderInfo& ours, const PartRecords& part, Comparison& cmp) {
  const std::map<std::string, const std::vector<ADDRESS_NAME>*> lists = {
      {"from", &ours.from}, {"to", &ours.to}, {"cc", &ours.cc}};
  for (const auto& [field, list] : lists) {
    std::vector<std::string> python, mine;
    for (const Record& r : part.records) {
      // Our entries contain " | ", so this text matches none of them and an address field Python
      // could not read ends up as a difference.
      if (r[0] == "addrerror" && r.at(1) == field) python.push_back("(unreadable)");
      if ((r[0] == "addr" || r[0] == "addr8") && r.at(1) == field) {
        python.push_back(Unhex(r.at(2)) + " | " + Squeeze(Unhex(r.at(3))));
      }
    }
    for (const ADDRESS_NAME& a : *list) {
      mine.push_back(Utf16ToUtf8(a.address) + " | " + Squeeze(Utf16ToUtf8(a.displayName)));
    }
    std::ostringstream a, b;
    for (const auto& s : mine) a << s << "; ";
    for (const auto& s : python) b << s << "; ";
    cmp.Expect(field, a.str(), b.str());
  }
}

// The Message-ID is compared only where the oracle has a record of it, but the two identifier
// lists are compared for every mail, so identifiers found by the program alone are noticed. Their
// order counts.
void CompareIdentifiers(const CMailHeaderInfo& ours, const PartRecords& part, Comparison& cmp) {
  for (const Record* r : RecordsOf(part, "messageid")) cmp.Expect("message-id", ours.messageId, Unhex(r->at(1)));
  std::string inReplyTo, references;
  for (const Record* r : RecordsOf(part, "ids")) {
    (r->at(1) == "in-reply-to" ? inReplyTo : references) += Unhex(r->at(2)) + " ";
  }
  std::string mineIrt, mineRefs;
  for (const std::string& id : ours.inReplyTo) mineIrt += id + " ";
  for (const std::string& id : ours.references) mineRefs += id + " ";
  cmp.Expect("in-reply-to", mineIrt, inReplyTo);
  cmp.Expect("references", mineRefs, references);
}

// Each Date and Received field read on its own, against Python's reading.
void CompareDates(const HeaderLines& lines, const PartRecords& part, Comparison& cmp) {
  std::string dates, received;
  for (size_t i = 0; i < lines.size();) {
    size_t next = i + 1;
    // Joins the field that starts at line i with its continuation lines and sets next to the line
    // where the following field starts.
    const std::string field = UnfoldHeaderField(lines, i, next);
    std::string_view value;
    std::string date;
    if (ReadNamedFieldValue(field, "date", value)) {
      const int64_t seconds = ParseMailDate(value);
      // Zero means that no date could be read and is written as "-", the form the oracle must use
      // too. The mark keeps the place of an unreadable field, so the dates behind it still line up
      // with Python's.
      dates += (seconds == 0 ? "-" : std::to_string(seconds)) + " ";
    } else if (ReadNamedFieldValue(field, "received", value)) {
      // The date has to be cut out of the trace first; when that fails, the field counts as
      // unreadable, like a date that does not parse.
      const int64_t seconds = ExtractReceivedDate(field, date) ? ParseMailDate(date) : 0;
      received += (seconds == 0 ? "-" : std::to_string(seconds)) + " ";
    }
    i = next;
  }
  std::string pyDates, pyReceived;
  for (const Record* r : RecordsOf(part, "date")) pyDates += r->at(1) + " ";
  for (const Record* r : RecordsOf(part, "received")) pyReceived += r->at(1) + " ";
  cmp.Expect("date", dates, pyDates);
  cmp.Expect("received", received, pyReceived);
}

// The file name Python's parameters give under the program's rule: the last
// name or filename parameter of the Content-Type (not of multipart and
// message/partial) and Content-Disposition fields, in header order.
std::string ExpectedFileName(const PartRecords& part) {
  std::string name;
  std::string kind;
  // Set anew by each "ctype" record, so the oracle must print that record before the parameters of
  // its field. For multipart and message/partial the field's own names are passed over.
  bool typeCarriesNames = true;
  for (const Record& r : part.records) {
    if (r[0] == "ctype") {
      const std::string type = Lower(Unhex(r.at(1)));
      typeCarriesNames = type != "multipart" && !(type == "message" && Lower(Unhex(r.at(2))) == "partial");
    }
    if (r[0] != "param") continue;
    const std::string key = Lower(Unhex(r.at(2)));
    // Each match overwrites the one before. With name=a.txt in Content-Type and filename=b.txt in
    // a later Content-Disposition the result is b.txt; "cd" parameters count whatever the type is.
    if ((key == "name" || key == "filename") && (r.at(1) == "cd" || typeCarriesNames)) name = Unhex(r.at(3));
  }
  return name;
}

// Python's parameters of the first Content-Type field, names lowered.
std::vector<std::pair<std::string, std::string>> FirstTypeParameters(const PartRecords& part) {
  std::vector<std::pair<std::string, std::string>> params;
  int types = 0;
  bool inFirst = false;
  for (const Record& r : part.records) {
    // types goes up only at a Content-Type, because && stops before the increment for other
    // fields. The first one gives 0 and opens the collection; any following "hdr" record closes
    // it, a second Content-Type included, since types is then 1.
    if (r[0] == "hdr") inFirst = r.at(1) == "ct" && types++ == 0;
    if (r[0] == "param" && inFirst) params.emplace_back(Lower(Unhex(r.at(2))), Unhex(r.at(3)));
  }
  return params;
}

// Compares the fields that describe a body, for the mail itself and for its parts; where goes in
// front of each label. For repeated fields the first Content-Type counts, but the last
// Content-Transfer-Encoding and the last Content-Disposition. A field without an oracle record is
// not compared, except the file name.
void CompareContent(const CMailHeaderInfo& ours, const PartRecords& part, Comparison& cmp,
                    const std::string& where) {
  const std::vector<const Record*> types = RecordsOf(part, "ctype");
  if (!types.empty()) {
    const Record& first = *types.front();
    // Only our side is lowered, so the oracle has to print type and subtype in lower case.
    cmp.Expect(where + "content-type",
               Lower(ours.contentType) + "/" + Lower(ours.contentSubtype),
               Unhex(first.at(1)) + "/" + Unhex(first.at(2)));
    std::string charset, boundary;
    // When a parameter is repeated, its last value within the first Content-Type is taken.
    for (const auto& [key, value] : FirstTypeParameters(part)) {
      if (key == "charset") charset = value;
      if (key == "boundary") boundary = value;
    }
    const std::string type = Lower(ours.contentType);
    // The boundary is compared for multipart only, and the charset only for types that are neither
    // multipart nor message. Both are compared as written, case included.
    if (type == "multipart") cmp.Expect(where + "boundary", ours.boundary, boundary);
    if (type != "multipart" && type != "message") cmp.Expect(where + "charset", ours.charset, charset);
  }
  const std::vector<const Record*> ctes = RecordsOf(part, "cte");
  if (!ctes.empty()) cmp.Expect(where + "cte", Lower(ours.transferEncoding), Unhex(ctes.back()->at(1)));
  const std::vector<const Record*> dispositions = RecordsOf(part, "disposition");
  if (!dispositions.empty()) {
    cmp.Expect(where + "disposition", Lower(ours.disposition), Unhex(dispositions.back()->at(1)));
  }
  // Compared even when neither side has a name, so a file name that only the program finds is
  // caught.
  cmp.Expect(where + "filename", Utf16ToUtf8(ours.fileName), ExpectedFileName(part));
}

constexpr uint32_t kEverything = HeaderFieldMask::kSubject | HeaderFieldMask::kAddresses |
                                 HeaderFieldMask::kArrivalDate | HeaderFieldMask::kMessageId |
                                 HeaderFieldMask::kContentType | HeaderFieldMask::kInReplyTo |
                                 HeaderFieldMask::kReferences | HeaderFieldMask::kTransferAndDisposition;

// The mail's own header is read from the stored file by the program's reader, whereas the parts'
// headers are the raw text the oracle cut out. For the parts this checks how a header is parsed,
// not how a body is divided.
Comparison CompareMail(const MailRecords& mail) {
  Comparison cmp(mail.file);
  CXXFile file(65536);
  // ASSERT_TRUE returns without a value and cannot be used in a function with a result, so a
  // failed open is recorded and the comparison goes on.
  EXPECT_TRUE(file.Open(test::MailCorpusDir() / mail.file, CFileMode::modeRead));
  HeaderLines lines;
  ReadHeaderBlock(file, 0, lines);
  CMailHeaderInfo header;
  header.Parse(lines, kEverything, -1);
  // at(0) throws if the oracle printed no part for the mail, which ends the test.
  CompareSubject(header, mail.parts.at(0), cmp);
  CompareAddresses(header, mail.parts.at(0), cmp);
  CompareIdentifiers(header, mail.parts.at(0), cmp);
  // Works on the lines themselves, not on the parsed header, because it needs each Date and
  // Received field separately.
  CompareDates(lines, mail.parts.at(0), cmp);
  CompareContent(header, mail.parts.at(0), cmp, "");
  for (size_t i = 1; i < mail.parts.size(); ++i) {
    CMailHeaderInfo part;
    part.Parse(SplitRawHeader(mail.parts[i].rawHeader),
               HeaderFieldMask::kContentType | HeaderFieldMask::kTransferAndDisposition, -1);
    CompareContent(part, mail.parts[i], cmp, "part " + std::to_string(i) + " ");
  }
  return cmp;
}

// File and field must both match exactly; the differing values are not looked at, so a listed
// field may differ in another way without failing.
bool IsKnown(const std::string& file, const std::string& field) {
  return std::any_of(std::begin(kKnownDifferences), std::end(kKnownDifferences),
                     [&](const KnownDifference& k) { return k.file == file && k.field == field; });
}

TEST(HeaderCorpus, EveryMailAgreesWithPythonsEmailPackage) {
  const std::optional<std::string> output =
      test::ProgramOutput({"python3", (test::SourceDir() / "tests/codec/py/headers_oracle.py").string(),
                           test::MailCorpusDir().string()});
  ASSERT_TRUE(output.has_value()) << "the Python oracle did not run";
  const std::vector<MailRecords> mails = ReadOracle(*output);
  // Keeps an oracle run that printed few mails from passing for a check of the corpus.
  ASSERT_GT(mails.size(), 50u);

  // File and field of each difference met, known or not, for the check of the list after the loop.
  std::set<std::pair<std::string, std::string>> seen;
  for (const MailRecords& mail : mails) {
    SCOPED_TRACE(mail.file);
    const Comparison cmp = CompareMail(mail);
    for (const Comparison::Difference& d : cmp.Differences()) {
      seen.insert({mail.file, d.field});
      EXPECT_TRUE(IsKnown(mail.file, d.field))
          << d.field << "\n  ours:   " << d.ours << "\n  python: " << d.python;
    }
  }
  // Needs the whole corpus to have been compared, so it comes after the loop. An entry with a
  // mistyped file or field fails here as well.
  for (const KnownDifference& k : kKnownDifferences) {
    EXPECT_TRUE(seen.count({std::string(k.file), std::string(k.field)}) != 0)
        << "documented difference no longer seen: " << k.file << " " << k.field;
  }
}

}  // namespace
}  // namespace taruvo

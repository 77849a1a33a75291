// Reading the fixed-column and keyword heads of PC-communication mail.
#include "store/room/PcCommMailHead.h"

#include <algorithm>
#include <array>
#include <vector>

#include "codec/header/AddressListEdits.h"
#include "codec/header/InternalHeaderLines.h"
#include "foundation/files/CXXFile.h"
#include "foundation/text/MailAddressText.h"
#include "foundation/text/TextTrim.h"
#include "platform/text/Cp932.h"
#include "store/room/CMailArticleData.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/WhosWhoNames.h"

namespace taruvo {

namespace {

// The literals of the heads in code page 932.
constexpr std::string_view kSenderLabel = "\x91\x97\x90\x4D\x8C\xB3\x81\x46";  // 送信元：
constexpr std::string_view kForwardLabel = "\x89\xF1\x91\x97\x81\x46";          // 回送：
constexpr std::string_view kSubjectLabel = "\x91\xE8\x96\xBC";                  // 題名
constexpr std::string_view kFullWidthSpace = "\x81\x40";
constexpr uint32_t kShortestFixedHead = 76;
constexpr size_t kGatewayLinesRead = 5;

// Lines of the article as the text log's reader gives them: up to and with
// an LF, at most CXXFile::kMaxLine bytes each. A lone CR ends no line.
class HeadLines {
 public:
  // runsOn: the log goes on after the text (the article's end), so a last
  // line without its LF would run on into the next article.
  HeadLines(std::string_view text, bool runsOn) : m_rest(text), m_runsOn(runsOn) {}
  bool HasMore() const { return !m_rest.empty(); }
  // The next line with its line end; false at the end.
  bool NextWithEnd(std::string_view& line) {
    if (m_rest.empty()) return false;
    const std::string_view window = m_rest.substr(0, CXXFile::kMaxLine);
    const size_t lf = window.find('\n');
    const size_t size = lf == std::string_view::npos ? window.size() : lf + 1;
    m_ranPast = m_runsOn && lf == std::string_view::npos && size == m_rest.size();
    line = m_rest.substr(0, size);
    m_rest.remove_prefix(size);
    return true;
  }
  // Whether the line just taken runs past the article's end.
  bool RanPastEnd() const { return m_ranPast; }
  // The next line without its LF or CR LF.
  bool Next(std::string_view& line) {
    if (!NextWithEnd(line)) return false;
    line = WithoutLineEnd(line);
    return true;
  }
  static std::string_view WithoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
  }

 private:
  std::string_view m_rest;
  bool m_runsOn = false;
  bool m_ranPast = false;
};

// The length of the character that begins at i.
size_t CharLength(std::string_view line, size_t i) {
  return IsCp932LeadByte(static_cast<unsigned char>(line[i])) && i + 1 < line.size() ? 2 : 1;
}

}  // namespace

std::string_view CutColumns(std::string_view line, size_t column, size_t count) {
  if (column >= line.size()) return {};
  const size_t limit = count >= line.size() - column ? line.size() : column + count;
  size_t start = 0;
  while (start < column) start += CharLength(line, start);
  size_t end = start;
  while (end < limit) {
    const size_t next = end + CharLength(line, end);
    if (next > limit) break;
    end = next;
  }
  return line.substr(start, end > start ? end - start : 0);
}

namespace {

std::string_view MidRaw(std::string_view line, size_t column, size_t count = std::string_view::npos) {
  return CutColumns(line, column, count);
}

// A field cut from a line that may still end in its line end: the line end
// is left out, then trailing blanks (full-width space included).
std::string Mid(std::string_view line, size_t column, size_t count = std::string_view::npos) {
  return TrimRightAnsiWide(HeadLines::WithoutLineEnd(MidRaw(line, column, count)));
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool StartsWithWide(std::u16string_view text, std::u16string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

bool IsGatewayName(std::u16string_view name) {
  const auto& names = LegacyService().gatewayDisplayNames;
  return std::find(names.begin(), names.end(), name) != names.end();
}

bool HasNetworkPrefix(std::string_view address) {
  const std::u16string wide = Cp932ToUtf16(address.substr(0, 8));
  for (const std::u16string_view prefix : LegacyService().gatewayPrefixes) {
    if (prefix != PcCommMailGatewayPrefix() && StartsWithWide(wide, prefix)) return true;
  }
  return false;
}

bool HasMailGatewayPrefix(std::string_view address) {
  return StartsWithWide(Cp932ToUtf16(address.substr(0, 8)), PcCommMailGatewayPrefix());
}

// The prefix a gateway mail's addresses take: the Internet gateway's for its
// display names, the mail gateway's for its addresses; empty for no gateway.
std::u16string GatewayPrefix(const std::u16string& name, std::string_view address) {
  if (IsGatewayName(name)) return std::u16string(LegacyService().internetGatewayPrefix);
  if (HasMailGatewayPrefix(address)) return std::u16string(PcCommMailGatewayPrefix());
  return {};
}

// "Name <address>", "address (Name)" or a bare address, the prefix put
// before the address.
void ParseGatewayAddress(std::string_view value, const std::u16string& prefix, PcCommHead& head) {
  std::string_view address = value;
  std::string_view name;
  const size_t open = value.rfind('<');
  if (open != std::string_view::npos) {
    name = value.substr(0, open);
    const size_t close = value.find('>', open + 1);
    address = value.substr(open + 1, close == std::string_view::npos ? std::string_view::npos : close - open - 1);
  } else {
    const size_t blank = value.find_first_of(" \t");
    const size_t paren = blank == std::string_view::npos ? blank : value.find('(', blank);
    const size_t close = value.rfind(')');
    if (paren != std::string_view::npos && close != std::string_view::npos && close > paren) {
      address = value.substr(0, paren);
      name = value.substr(paren + 1, close - paren - 1);
    }
  }
  std::u16string wideName = TrimText(Cp932ToUtf16(name));
  if (wideName.size() > 2 && wideName.front() == u'"' && wideName.back() == u'"') {
    wideName = wideName.substr(1, wideName.size() - 2);
  }
  head.address = prefix + TrimText(Cp932ToUtf16(address));
  head.name = std::move(wideName);
  if (CurrentMailDisplaySettings().whosWhoNames == 1) {
    std::u16string found = CurrentWhosWhoNames().LookupName(NormalizeLegacyAddress(head.address));
    if (!found.empty()) head.name = std::move(found);
  }
}

// Up to five lines after a gateway mail's head: its "From: " line and, for
// a reply, its "Reply-To: " line, which wins.
void ReadGatewayLines(HeadLines& lines, PcCommHeadMode mode, const std::u16string& prefix, PcCommHead& head) {
  bool fromSeen = false;
  std::string_view line;
  for (size_t read = 0; read < kGatewayLinesRead && lines.Next(line); ++read) {
    if (!fromSeen && StartsWith(line, "From: ")) {
      fromSeen = true;
      ParseGatewayAddress(line.substr(6), prefix, head);
    } else if (mode == PcCommHeadMode::ReplyTarget && StartsWith(line, "Reply-To: ")) {
      ParseGatewayAddress(line.substr(10), prefix, head);
      return;
    }
  }
}

bool ParseListingHead(HeadLines& lines, uint32_t recordLength, PcCommHead& head, std::string& address) {
  if (recordLength < kShortestFixedHead) return false;
  std::array<std::string_view, 3> line;
  for (std::string_view& each : line) {
    if (!lines.NextWithEnd(each) || lines.RanPastEnd()) return false;
  }
  if (line[0].size() >= 24) head.mark = Mid(line[0], 22, 2);
  address = line[1].size() >= 29 ? Mid(line[1], 28, 33) : std::string();
  head.name = line[1].size() >= 7 ? Cp932ToUtf16(Mid(line[1], 6, 16)) : std::u16string();
  // An address that carries the mail gateway's prefix already keeps it once.
  const std::u16string prefix = GatewayPrefix(head.name, address);
  if (prefix != PcCommMailGatewayPrefix()) address = Utf16ToCp932(prefix) + address;
  if (line[2].size() >= 7) head.title = Mid(line[2], 6);
  return true;
}

void ParseSentHead(HeadLines& lines, PcCommHead& head, std::string& address) {
  std::string_view line;
  if (!lines.NextWithEnd(line)) return;
  head.name = Cp932ToUtf16(Mid(line, 0, 16));
  bool continuation = false;
  while (lines.Next(line)) {
    if (continuation || StartsWith(line, "TO:")) {
      if (!address.empty()) address += ',';
      address += continuation ? line : line.substr(3);
      continuation = !line.empty() && line.back() == ',';
    } else if (StartsWith(line, "SUB:")) {
      head.title = std::string(MidRaw(line, 4));
    } else if (!StartsWith(line, "CC:") && !StartsWith(line, "FROM:") && !StartsWith(line, "SDATE:")) {
      return;
    }
  }
}

bool ParseNoticeHead(HeadLines& lines, uint32_t recordLength, PcCommHead& head, std::string& address) {
  if (recordLength < kShortestFixedHead) return false;
  std::string_view first;
  std::string_view second;
  if (!lines.NextWithEnd(first) || lines.RanPastEnd() || !lines.NextWithEnd(second) || lines.RanPastEnd()) {
    return false;
  }
  if (first.size() >= 24) head.mark = Mid(first, 22, 2);
  if (StartsWith(second, kSenderLabel)) address = Mid(second, kSenderLabel.size());
  head.name = Cp932ToUtf16(Mid(first, 0, 16));
  head.title = first.size() >= 26 ? Mid(first, 25, 40) : std::string();
  return true;
}

// The address of the second line of an ordinary head: a network address up
// to its first blank, the mail gateway's prefix alone, else 8 bytes.
std::string CutReceivedAddress(std::string_view address) {
  if (HasNetworkPrefix(address)) {
    size_t cut = address.find(' ');
    if (cut == std::string_view::npos) cut = address.find(kFullWidthSpace);
    return std::string(address.substr(0, cut));
  }
  if (HasMailGatewayPrefix(address)) return Utf16ToCp932(PcCommMailGatewayPrefix());
  return std::string(MidRaw(address, 0, 8));
}

void ParseReceivedHead(HeadLines& lines, PcCommHeadMode mode, PcCommHead& head, std::string& address) {
  std::string_view line;
  if (!lines.NextWithEnd(line)) return;
  if (line.size() >= 24) head.mark = Mid(line, 22, 2);
  std::vector<std::string_view> collected;
  while (collected.size() < 4 && lines.Next(line)) {
    if (collected.size() < 2 && StartsWith(line, kForwardLabel)) {
      if (line.size() >= 14) {
        const std::u16string& domain = CurrentMailDisplaySettings().serviceMailDomain;
        head.returnAddress = Cp932ToUtf16(Mid(line, kForwardLabel.size(), 8)) + u'@' +
                             (domain.empty() ? std::u16string(LegacyService().memberDomain) : domain);
      }
      continue;
    }
    collected.push_back(line);
  }
  if (collected.size() < 4) return;
  const std::string_view c1 = collected[1];
  const std::string_view c2 = collected[2];
  if (c2.size() >= 10 && c2.substr(6, kSubjectLabel.size()) == kSubjectLabel) {
    if (c1.size() >= 25) address = Mid(c1, 24, 34);
    if (c1.size() >= 7) head.name = Cp932ToUtf16(Mid(c1, 6, 16));
    if (c2.size() >= 13) head.title = std::string(MidRaw(c2, 12));
  } else {
    if (c1.size() >= 23) address = CutReceivedAddress(MidRaw(c1, 22));
    if (c1.size() >= 20) head.name = Cp932ToUtf16(Mid(c1, 4, 16));
    if (c2.size() >= 11) head.title = std::string(MidRaw(c2, 10));
  }
  const std::u16string prefix = GatewayPrefix(head.name, address);
  if (prefix.empty()) return;
  head.address = Cp932ToUtf16(address);
  ReadGatewayLines(lines, mode, prefix, head);
  address = Utf16ToCp932(head.address);
}

// Names from the address book or the address itself where the head gave a
// gateway's name or none, then the address in Internet form.
void FinishHead(const std::string& address, PcCommHead& head) {
  std::u16string wide = Cp932ToUtf16(address);
  const bool placeholderName = head.name.empty() || head.name == u"-" || IsGatewayName(head.name);
  if (!wide.empty() && wide.find(u',') == std::u16string::npos && placeholderName) {
    std::u16string found = CurrentWhosWhoNames().LookupName(NormalizeLegacyAddress(wide));
    if (!found.empty()) head.name = std::move(found);
  }
  const std::u16string_view internet = LegacyService().internetGatewayPrefix;
  if (IsGatewayName(head.name) && StartsWithWide(wide, internet)) head.name = wide.substr(internet.size());
  if (head.name == u"-") {
    if (StartsWithWide(wide, PcCommMailGatewayPrefix())) {
      head.name = wide.substr(PcCommMailGatewayPrefix().size());
    } else if (HasNetworkPrefix(address)) {
      head.name = wide;
    }
  }
  head.address = NormalizeAddressList(wide);
}

}  // namespace

std::u16string_view PcCommMailGatewayPrefix() { return LegacyService().gatewayPrefixes[2]; }

bool ParsePcCommHead(std::string_view text, uint32_t recordLength, uint32_t flags, uint16_t kind,
                     PcCommHeadMode mode, PcCommHead& head, bool logGoesOn) {
  HeadLines lines(text, logGoesOn);
  std::string address;
  if ((flags & MailFlag::kContent) == 0) {
    if (!ParseListingHead(lines, recordLength, head, address)) return false;
  } else if ((kind & MailKind::kSent) != 0) {
    ParseSentHead(lines, head, address);
  } else if ((kind & MailKind::kNoTitleForms) != 0) {
    if (!ParseNoticeHead(lines, recordLength, head, address)) return false;
  } else {
    ParseReceivedHead(lines, mode, head, address);
  }
  FinishHead(address, head);
  return true;
}

bool ParsePcCommMailHeader(CXXFile& log, MAILADDATA& record, PcCommHeadMode mode, PcCommHead& head) {
  INTERNAL_HEADER internal;
  const uint64_t mail = CMailArticleData::ReadInternalHead(log, record, internal);
  head.returnAddress = internal.account;
  const uint64_t end = std::min<uint64_t>(record.textOffset + record.length, log.GetLength());
  const uint64_t available = end > mail ? end - mail : 0;
  std::string text(static_cast<size_t>(std::min<uint64_t>(available, kPcCommHeadReadLimit)), '\0');
  log.Seek(static_cast<int64_t>(mail), SeekOrigin::Begin);
  text.resize(log.Read(text.data(), static_cast<uint32_t>(text.size())));
  const bool logGoesOn = available <= kPcCommHeadReadLimit && end < log.GetLength();
  return ParsePcCommHead(text, record.length, record.flags, record.kind, mode, head, logGoesOn);
}

}  // namespace taruvo

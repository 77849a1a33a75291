// The items of the to-do list.
#include "compose/todo/ToDoItem.h"

#include <algorithm>
#include <atomic>

#include "compose/draft/DraftHeaderLines.h"
#include "compose/draft/DraftText.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoFieldText.h"
#include "compose/todo/ToDoListFile.h"
#include "foundation/files/PathNames.h"
#include "foundation/text/NumberText.h"
#include "platform/text/Cp932.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// Holds a reservation's state and moves it between three forms: lines of key and value, the live
// item, and the copy that sending works on. WriteFields and ParseField mirror each other, with the
// send item calling the base version first in both. The idle checks compare the draft's
// modification time with FileTS and go through ReadDraftHeader to refresh the title. ToReservation
// and TakeSendResult bracket a send. LocalMidnight supplies the dates that stand for no time yet.
std::optional<int64_t> LocalMidnight(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  const std::time_t t = std::mktime(&local);
  if (t == static_cast<std::time_t>(-1)) return std::nullopt;
  return static_cast<int64_t>(t);
}

// The key includes its equals sign, so File= does not match a FileTS= line. A line shorter than
// the key simply fails to match, and value is a view into line, valid only as long as that text.
bool TakeToDoKey(std::u16string_view line, std::u16string_view key, std::u16string_view& value) {
  if (line.substr(0, key.size()) != key) return false;
  value = line.substr(key.size());
  return true;
}

void AddToDoLine(std::u16string& out, std::u16string_view key, std::u16string_view value) {
  out += key;
  out += CleanToDoValue(value);
  out += u'\n';
}

}  // namespace

// The fallback is the same midnight in UTC: 3652 days of 86400 seconds.
int64_t DefaultToDoTime() { return LocalMidnight(1980, 1, 1).value_or(315532800); }

std::optional<int64_t> NeverSentBoundary() { return LocalMidnight(1980, 1, 2); }

CToDoItem::CToDoItem() : Time(DefaultToDoTime()) {
  static std::atomic<uint64_t> lastId{0};
  // Counting starts at 1, so no item gets the id 0; the atomic increment keeps ids distinct even
  // when threads create items at once.
  m_id = ++lastId;
}

void CToDoItem::WriteFields(std::u16string& out) const {
  AddToDoLine(out, u"Cmd=", DecimalText(static_cast<int32_t>(Cmd)));
  AddToDoLine(out, u"Acnt=", ToDoHexText(Acnt));
  AddToDoLine(out, u"Room=", ToDoHexText(Room));
  AddToDoLine(out, u"Atcl=", ToDoHexText(Atcl));
  // Written as signed because ReadToDoDecimal saturates at the signed range: 0xFFFFFFFF goes out
  // as -1 and comes back whole, whereas 4294967295 would return as 2147483647.
  AddToDoLine(out, u"Stat=", DecimalText(static_cast<int32_t>(Stat)));
  AddToDoLine(out, u"Pend=", DecimalText(static_cast<int32_t>(Pend)));
  AddToDoLine(out, u"Time=", DecimalText(static_cast<long long>(Time)));
}

bool CToDoItem::ParseField(std::u16string_view line) {
  std::u16string_view value;
  if (TakeToDoKey(line, u"Cmd=", value)) {
    Cmd = ReadToDoDecimal(value);
  } else if (TakeToDoKey(line, u"Acnt=", value)) {
    Acnt = ReadToDoHex(value);
  } else if (TakeToDoKey(line, u"Room=", value)) {
    Room = ReadToDoHex(value);
  } else if (TakeToDoKey(line, u"Atcl=", value)) {
    Atcl = ReadToDoHex(value);
  } else if (TakeToDoKey(line, u"Stat=", value)) {
    // Editing and taken belong to a run that has ended; an unsent draft
    // that was being edited is remembered for the start's question.
    const uint32_t stored = ReadToDoDecimal(value);
    Stat = stored & ~(kEditing | kTaken);
    // Tested on the stored value, since Stat has just lost the editing bit. A stored 1 gives Stat
    // 0 with the mark set; a stored 5 gives Stat 4 without it.
    leftInEditor = (stored & kEditing) != 0 && (stored & kSent) == 0;
  } else if (TakeToDoKey(line, u"Pend=", value)) {
    Pend = ReadToDoDecimal(value);
  } else if (TakeToDoKey(line, u"Time=", value)) {
    // An unreadable time leaves the constructor's default, which lies before NeverSentBoundary.
    if (const std::optional<int64_t> time = ReadToDoInt64(value)) Time = *time;
  } else {
    return false;
  }
  return true;
}

// With FileTS at its 1980 default, a draft modified after that counts as changed at the first
// check and has its subject read.
CSendMailToDoItem::CSendMailToDoItem() : Title(kSendMailTitle), FileTS(DefaultToDoTime()) {}

void CSendMailToDoItem::WriteFields(std::u16string& out) const {
  CToDoItem::WriteFields(out);
  AddToDoLine(out, u"File=", File);
  AddToDoLine(out, u"Title=", Title);
  AddToDoLine(out, u"FileTS=", DecimalText(static_cast<long long>(FileTS)));
  // Written even when empty, because leaving the line out would bring back the constructor's
  // default at the next load.
  AddToDoLine(out, u"Leader=", Leader);
  AddToDoLine(out, u"Encd=", Encd);
  if (Frgsz != 0) AddToDoLine(out, u"Frgsz=", DecimalText(static_cast<int32_t>(Frgsz)));
  for (const std::u16string& path : Attach) AddToDoLine(out, u"Attach=", path);
  if (!InReplyTo.empty()) AddToDoLine(out, u"InReplyTo=", Cp932ToUtf16(InReplyTo));
  for (const std::string& reference : References) AddToDoLine(out, u"References=", Cp932ToUtf16(reference));
}

bool CSendMailToDoItem::ParseField(std::u16string_view line) {
  if (CToDoItem::ParseField(line)) return true;
  std::u16string_view value;
  if (TakeToDoKey(line, u"File=", value)) {
    // Goes through SetFile so that fullPath is derived along with the name.
    SetFile(value);
  } else if (TakeToDoKey(line, u"Title=", value)) {
    Title = value;
  } else if (TakeToDoKey(line, u"FileTS=", value)) {
    if (const std::optional<int64_t> time = ReadToDoInt64(value)) {
      FileTS = *time;
      // A stored draft time means the title was already read from that state of the draft, so only
      // a newer file causes another read.
      rereadPending = false;
    }
  } else if (TakeToDoKey(line, u"Leader=", value)) {
    Leader = value;
  } else if (TakeToDoKey(line, u"Encd=", value)) {
    Encd = value;
  } else if (TakeToDoKey(line, u"Frgsz=", value)) {
    Frgsz = ReadToDoDecimal(value);
  } else if (TakeToDoKey(line, u"Attach=", value)) {
    // Each line adds one path, so the order of the lines is the order of the attachments.
    // References grow in the same way.
    Attach.emplace_back(value);
  } else if (TakeToDoKey(line, u"InReplyTo=", value)) {
    InReplyTo = Utf16ToCp932(value);
  } else if (TakeToDoKey(line, u"References=", value)) {
    References.push_back(Utf16ToCp932(value));
  } else {
    return false;
  }
  return true;
}

void CSendMailToDoItem::SetFile(std::u16string_view name) {
  File = name;
  // The folder is taken from the environment installed at this moment, so that must be in place
  // before items are loaded. An empty name clears the path, and HasFile then answers false.
  fullPath = File.empty() ? std::filesystem::path() : CurrentToDoEnvironment().UploadFolder() / PathFromWide(File);
}

void CSendMailToDoItem::SetTitleFromSubject(std::u16string_view subject) {
  Title = std::u16string(kSendMailTitle) + u" " + std::u16string(subject);
  // The encoding is shown only together with attachments, so Encd and Attach must be set before
  // this call.
  if (Attach.empty()) return;
  Title += u" " + Encd;
  for (const std::u16string& path : Attach) Title += u" " + path;
}

std::u16string CSendMailToDoItem::FormatReferenceLines() const {
  std::u16string text;
  if (!InReplyTo.empty()) text += u"In-Reply-To: " + Cp932ToUtf16(InReplyTo) + u"\r\n";
  for (size_t i = 0; i < References.size(); ++i) {
    // Later references start with a blank, which makes them folded continuation lines of the one
    // References header.
    text += (i == 0 ? u"References: " : u" ") + Cp932ToUtf16(References[i]) + u"\r\n";
  }
  return text;
}

bool CSendMailToDoItem::CheckFileChanged() {
  const std::optional<int64_t> modified = DraftModifiedTime(fullPath);
  // A vanished draft is left to CheckFileMissing; an unchanged time saves reading the file.
  if (!modified || *modified <= FileTS) return false;
  return ReadDraftHeader(*modified);
}

bool CSendMailToDoItem::CheckFileMissing() {
  const std::optional<int64_t> modified = DraftModifiedTime(fullPath);
  if (!modified) {
    // The page shows the mark when it is next rebuilt; this is no change
    // that rebuilds it.
    Title = kMissingDraftTitle;
    rereadPending = false;
    return false;
  }
  // Retries a read that failed earlier or was never made, even though the file's time may not have
  // moved.
  return rereadPending && ReadDraftHeader(*modified);
}

bool CSendMailToDoItem::ReadDraftHeader(int64_t modified) {
  // Set before the attempt, so an early return leaves the retry to CheckFileMissing.
  rereadPending = true;
  const std::optional<std::u16string> text = ReadDraftText(fullPath);
  if (!text) return false;
  const ToDoEnvironment& env = CurrentToDoEnvironment();
  // The empty environment has no accountAddress, and calling an empty std::function would throw.
  const std::u16string sender = env.accountAddress ? env.accountAddress(Acnt) : std::u16string();
  CMailHeaderInfo header;
  std::u16string body;
  std::u16string ignored;
  (void)ParseMailHeaderLines(*text, sender, header, body, ignored, false,
                             DraftParseOptions{env.userMessageIdAllowed, nullptr});
  SetTitleFromSubject(header.subject);
  // This time was taken before the text was read, so a save during the read that gives the file a
  // later time is noticed at the next check.
  FileTS = modified;
  rereadPending = false;
  return true;
}

void CSendMailToDoItem::RelocatePaths(std::u16string_view oldFolder, std::u16string_view newFolder) {
  for (std::u16string& path : Attach) (void)ReplacePathPrefix(path, oldFolder, newFolder);
}

void CSendMailToDoItem::ReopenForSending() {
  // Must run before the base call, which clears the sent bit tested here.
  if ((Stat & kSent) != 0) record.delivered.clear();
  record.refused.clear();
  record.attempts = 0;
  CToDoItem::ReopenForSending();
}

SendReservation CSendMailToDoItem::ToReservation() const {
  SendReservation copy;
  copy.Cmd = static_cast<int32_t>(Cmd);
  copy.Acnt = Acnt;
  copy.Stat = Stat;
  copy.Pend = static_cast<int32_t>(Pend);
  copy.Time = Time;
  copy.Encd = Encd;
  // Limited while still unsigned: a stored -1 is held as 0xFFFFFFFF and becomes the maximum
  // instead of a negative size.
  copy.Frgsz = static_cast<int32_t>(std::min(Frgsz, kMaxFragmentSizeKb));
  for (const std::u16string& path : Attach) copy.Attach.push_back(PathFromWide(path));
  copy.InReplyTo = InReplyTo;
  copy.References = References;
  copy.draftPath = fullPath;
  // Carries the recipients reached so far into the next attempt; TakeSendResult brings the updated
  // record back.
  copy.record = record;
  return copy;
}

void CSendMailToDoItem::TakeSendResult(const SendReservation& sent) {
  // Sending changes only the state, the send time and its own record.
  Stat = sent.Stat;
  Time = sent.Time;
  record = sent.record;
}

}  // namespace taruvo

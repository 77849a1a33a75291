// The trial build of a send reservation at the moment it is reserved: the
// draft is parsed and built (and split, when it is to be) into trial files
// beside it, which go again when all went well.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>

#include "codec/outgoing/CMailBuilder.h"
#include "codec/outgoing/CMailSplitter.h"
#include "codec/outgoing/MessageId.h"
#include "compose/draft/DraftHeaderLines.h"
#include "compose/todo/ToDoEnvironment.h"
#include "compose/todo/ToDoItem.h"
#include "compose/todo/ToDoListFile.h"
#include "platform/outcome/Outcome.h"
#include "platform/text/WideText.h"

namespace taruvo {
namespace {

// The domain a Message-ID of the trial falls back to when the sender gives
// none; the trial's identifiers never leave the machine.
constexpr std::u16string_view kTrialHostName = u"trial.taruvo.invalid";

std::filesystem::path TrialPath(const std::filesystem::path& draft, const char* extension) {
  std::filesystem::path path = draft;
  path.replace_extension(extension);
  return path;
}

// Read-only trial files are made writable first, as on the draft's side.
void RemoveTrialFile(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return;
  if (S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0) ::chmod(path.c_str(), (info.st_mode & 07777) | S_IWUSR);
  ::unlink(path.c_str());
}

// userId: the draft's own Message-ID where the user may write one (then the
// mail is built with it, as the access builds it), else empty.
std::string TrialMessageId(std::u16string_view sender, const std::string& userId) {
  MessageIdParts parts;
  MakeMessageIdParts(parts, sender, kTrialHostName, userId, WideFromPath(CurrentToDoEnvironment().dataFolder));
  return FormatMessageId(parts, 0);
}

}  // namespace

bool CSendMailToDoItem::TestBuild(std::u16string_view draftText, std::u16string& error) {
  const ToDoEnvironment& env = CurrentToDoEnvironment();
  const std::u16string sender = env.accountAddress ? env.accountAddress(Acnt) : std::u16string();
  MailBuildRequest request;
  std::u16string messages;
  if (!ParseMailHeaderLines(draftText, sender, request.header, request.body, messages, true,
                            DraftParseOptions{env.userMessageIdAllowed, env.groups})) {
    error += messages;
    return false;
  }
  request.sendPath = TrialPath(fullPath, ".SN$");
  request.logPath = TrialPath(fullPath, ".LG$");
  request.sender = sender;
  for (const std::u16string& path : Attach) request.attachments.push_back(PathFromWide(path));
  request.inReplyTo = InReplyTo;
  request.references = References;
  request.messageId = TrialMessageId(sender, env.userMessageIdAllowed ? request.header.messageId : std::string());
  request.date = static_cast<int64_t>(std::time(nullptr));
  // As the access builds it: every charset allowed, and a body with a line
  // too long for one line goes Base64, so the trial splits as the access
  // will.
  request.options = ~0u;
  request.noBeginChars = env.noBeginChars;
  request.noEndChars = env.noEndChars;
  CMailBuilder builder(env.builder);
  if (const Outcome built = builder.Build(request); !built) {
    error = built.Error().Message();
    return false;
  }
  std::error_code ec;
  const uint64_t size = std::filesystem::file_size(request.sendPath, ec);
  const uint64_t pieceBytes = uint64_t{std::min(Frgsz, kMaxFragmentSizeKb)} * 1024;
  if (Frgsz != 0 && !ec && size > pieceBytes) {
    CMailSplitter splitter;
    if (const Outcome split = splitter.Split(request.sendPath, static_cast<int32_t>(pieceBytes), TrialMessageId(sender, {}));
        !split) {
      error = split.Error().Message();
      return false;
    }
  }
  RemoveTrialFile(request.sendPath);
  RemoveTrialFile(request.logPath);
  return true;
}

}  // namespace taruvo

// The nested-mail document: its file, decoder, display and send dialog source.
#include "ui/reading/CNestMailDoc.h"

#include <algorithm>

#include "codec/decode/CSuperMailDecoder.h"
#include "codec/header/CMailHeaderInfo.h"
#include "codec/header/HeaderFieldLines.h"
#include "codec/header/InternalHeaderLines.h"
#include "codec/region/StoreFormView.h"
#include "foundation/dates/MailDate.h"
#include "foundation/dates/PackedDateTime.h"
#include "foundation/files/CXXFile.h"
#include "platform/files/FileErrors.h"
#include "platform/outcome/Outcome.h"
#include "platform/services/UserPrompt.h"
#include "platform/text/WideText.h"
#include "store/services/MailDisplaySettings.h"
#include "store/services/WhosWhoNames.h"
#include "ui/attachments/AttachmentExtraction.h"
#include "ui/attachments/AttachmentFiles.h"
#include "ui/reading/CNestMailView.h"
#include "ui/reading/NestMailFiles.h"
#include "ui/settings/MailWindowSettings.h"

namespace taruvo {
namespace {

// The nested mail's file is read whole and shown to the decoder in the
// store's form (every line end CR LF), as stored mail is: a mail saved with
// LF line ends (most .eml files) is then split into its parts like any
// other, instead of being one part whose delimiters are never found.

int g_defaultNestMailFont = 1;

// The value of the first Date field, continuations joined; empty without one.
std::string NestMailDateText(const HeaderLines& lines) {
  for (size_t i = 0; i < lines.size();) {
    size_t next = i + 1;
    const std::string field = UnfoldHeaderField(lines, i, next);
    std::string_view value;
    if (ReadNamedFieldValue(field, "Date", value)) return std::string(value);
    i = std::max(next, i + 1);
  }
  return {};
}

int ClampFontSelection(int n) { return n >= 1 && n <= 4 ? n : 1; }

ReplyAction NestMailAction(int kind) {
  switch (kind) {
    case 1: return ReplyAction::reply;
    case 2: return ReplyAction::replyAll;
    case 3: return ReplyAction::forward;
    default: return ReplyAction::newMail;
  }
}

}  // namespace

std::vector<std::u16string> NestMailHeaderStrip(const HeaderLines& lines, int whosWhoMode) {
  CMailHeaderInfo info;
  (void)info.Parse(lines, HeaderFieldMask::kSubject | HeaderFieldMask::kFrom, -1);
  std::u16string first = PackedDateTimeToText(SecondsToPackedDateTime(ParseMailDate(NestMailDateText(lines)))) + u" ";
  std::vector<ADDRESS_NAME> from = info.from;
  CurrentWhosWhoNames().FillNames(from, whosWhoMode == 1);
  if (!from.empty()) {
    const ADDRESS_NAME& sender = from.front();
    first += sender.displayName;
    if (!sender.displayName.empty() && !sender.address.empty()) first += u' ';
    first += sender.address;
  }
  return {std::move(first), info.subject};
}

std::u16string NestMailTitle(std::u16string_view subject) {
  return u"入れ子メール " + (subject.empty() ? std::u16string(u"(無題)") : std::u16string(subject));
}

CNestMailDoc::CNestMailDoc(std::filesystem::path dataFolder)
    : m_dataFolder(dataFolder), m_fontSelection(g_defaultNestMailFont), m_work(std::move(dataFolder)) {}

CNestMailDoc::~CNestMailDoc() {
  m_decoder.reset();
  RemoveNestMailTempFile(m_path);
  // The work folder removes itself with its files.
}

void CNestMailDoc::SetDefaultFontSelection(int n) { g_defaultNestMailFont = ClampFontSelection(n); }
int CNestMailDoc::DefaultFontSelection() { return g_defaultNestMailFont; }

bool CNestMailDoc::OnOpenDocument(const std::filesystem::path& path) {
  m_path = path;
  StoreFormView file;
  if (!file.OpenMailFile(path)) {
    TellUser(WideFromPath(path) + u"をオープンできません。");
    return false;
  }
  try {
    m_header.clear();
    ReadHeaderBlock(file, file.GetLength(), m_header);
    file.SeekToBegin();
    m_decoder = std::make_unique<CSuperMailDecoder>();
    (void)m_decoder->Decode(file, 0, 0, file.GetLength(), false, false, nullptr, 0, false, 0);
    file.Close();
  } catch (const CFileException&) {
    m_decoder.reset();
    TellUser(WideFromPath(path) + u"をオープンできません。");
    return false;
  }
  CMailHeaderInfo info;
  (void)info.Parse(m_header, HeaderFieldMask::kSubject, -1);
  m_subject = info.subject;
  if (m_view) m_view->ApplyDisplaySettings(m_fontSelection);
  Rebuild();
  return true;
}

void CNestMailDoc::SetOrigin(NestMailOrigin origin) { m_origin = std::move(origin); }

void CNestMailDoc::SetFontSelection(int n) {
  m_fontSelection = ClampFontSelection(n);
  if (m_view) m_view->ApplyDisplaySettings(m_fontSelection);
  Rebuild();
}

void CNestMailDoc::OnDisplaySettingsChanged() { SetFontSelection(m_fontSelection); }

void CNestMailDoc::Rebuild() {
  if (!m_decoder) return;
  StoreFormView file;
  if (!file.OpenMailFile(m_path)) {
    TellUser(WideFromPath(m_path) + u"を開けません。");
    return;
  }
  const MailDisplaySettings& settings = CurrentMailDisplaySettings();
  try {
    if (CurrentMailWindowSettings().hideEncodedText) {
      m_decoder->WriteDisplayText(file, 0, settings.displayDecodeFlags, settings.headerMode, settings.headerFields,
                                  nullptr, 0);
    } else {
      m_decoder->WriteDisplayText(file, 0, settings.displayDecodeFlags, kHeaderNone, {}, nullptr, 0);
    }
    m_displayText = m_decoder->DisplayBlock().ShownText();
    // A part that could not be decoded is missing from the text shown.
    for (const Failure& failure : m_decoder->TakeFailures()) ShowFailure(failure);
    m_display = std::make_shared<CUniStr>(m_decoder->GetDisplayText());
    m_strip = NestMailHeaderStrip(m_header, settings.whosWhoNames);
    BuildAttachments(file);
  } catch (const CFileException&) {
    TellUser(WideFromPath(m_path) + u"を開けません。");
  }
  ShowInView();
}

void CNestMailDoc::BuildAttachments(CXXFile& file) {
  std::vector<ListedAttachment> listed = ExtractAttachmentsForList(*m_decoder, file, 0, m_work);
  m_attachments.clear();
  for (ListedAttachment& a : listed) {
    m_attachments.push_back(NestMailAttachment{a.index, std::move(a.path), a.enclosedMail, a.text});
  }
}

void CNestMailDoc::ShowInView() {
  if (m_view) {
    m_view->ShowNestedMail(m_strip, m_display ? m_display : std::make_shared<CUniStr>(),
                           showFiles ? std::vector<NestMailAttachment>{} : m_attachments);
  }
  if (showFiles) showFiles(m_attachments);
}

Outcome CNestMailDoc::SavePart(uint32_t index, const std::filesystem::path& path, bool convert) {
  if (!m_decoder || index >= m_decoder->GetAttachmentCount()) return Failure{{}, kCannotExtractAttachment};
  StoreFormView file;
  if (!file.OpenMailFile(m_path)) return Failure{m_path, u"を開けません。"};
  const AttachmentExtractOptions options{convert, CurrentMailWindowSettings().convertAttachedHtmlFile};
  return ExtractAttachmentTo(*m_decoder, file, 0, index, path, m_dataFolder, options);
}

ReplySource CNestMailDoc::PrepareCompose(int kind, std::u16string_view selectedText, ReplyServices& services) {
  ReplySource source;
  source.roomId = m_origin.roomId;
  source.articleId = m_origin.number;
  if (!m_origin.accountAddress.empty()) source.account = services.AccountByAddress(m_origin.accountAddress);
  if (!source.account) source.account = services.AccountForRoom(m_origin.roomId);
  CMailHeaderInfo mail;
  (void)mail.Parse(m_header,
                   HeaderFieldMask::kSubject | HeaderFieldMask::kAddresses | HeaderFieldMask::kMessageId |
                       HeaderFieldMask::kContentType | HeaderFieldMask::kInReplyTo | HeaderFieldMask::kReferences,
                   -1);
  AddReplyTargets(mail, false, source.account, source);
  TakeReplySubject(mail, true, source);
  for (CMailHeaderInfo& header : source.headers) {
    services.FillNames(header.to);
    services.FillNames(header.cc);
    services.FillNames(header.bcc);
  }
  const CMailHeaderInfo& reply = source.Header(ReplyAction::reply);
  const bool answerable = !reply.to.empty() || !reply.cc.empty() || !reply.bcc.empty();
  // A nested mail is always whole: every action is open when it names
  // someone to answer; a piece of a split mail is not forwarded.
  source.allowed = !answerable ? ReplyAction::newMail : mail.isPartial ? ReplyAction::replyAll : ReplyAction::forward;
  source.action = std::min(NestMailAction(kind), source.allowed);
  if (kind == 3 && mail.isPartial) source.refusal = u"分割メールの断片は転送できません。";
  source.quoteText = m_displayText;  // unless the file decodes anew below
  source.selection = std::u16string(selectedText);
  // The forward reads the file as the window does, in the store's form, so
  // that a mail with LF line ends forwards split into its parts too.
  ForwardSource& forward = source.forward;
  forward.logPath = m_path;
  forward.mailFile = true;
  if (!mail.from.empty()) {
    forward.fromName = mail.from.front().displayName;
    forward.fromAddress = mail.from.front().address;
  }
  // The dialog's own decoder of the file, as it reads the forward from it.
  auto decoder = std::make_unique<CSuperMailDecoder>();
  StoreFormView file;
  if (file.OpenMailFile(m_path)) {
    forward.length = static_cast<uint32_t>(std::min<uint64_t>(file.GetLength(), 0xFFFFFFFFu));
    forward.valid = file.GetLength() <= 0xFFFFFFFFu;
    try {
      if (decoder->Decode(file, 0, 0, file.GetLength(), false, false, nullptr, 0, false, 0)) {
        // A reply quotes the mail with the header lines chosen for quoting,
        // as a reply from a mailbox does, not with those the window shows.
        const MailDisplaySettings& settings = CurrentMailDisplaySettings();
        decoder->WriteDisplayText(file, 0, 0, settings.quoteHeaderMode, settings.quoteHeaderFields, nullptr, 0);
        source.quoteText = decoder->DisplayBlock().ShownText();
        for (const Failure& failure : decoder->TakeFailures()) ShowFailure(failure);
        source.decoder = std::move(decoder);
      }
    } catch (const CFileException&) {
      // The dialog works without it (forwarding the whole mail).
    }
  }
  return source;
}

std::u16string CNestMailDoc::Title() const { return NestMailTitle(m_subject); }

}  // namespace taruvo

// Writing a shown mail's attached files into its window's work folder.
#include "ui/attachments/AttachmentFiles.h"

#include <string>

#include "codec/decode/AFI.h"
#include "codec/decode/CMailTextDecoder.h"
#include "codec/header/HeaderFieldLines.h"
#include "platform/text/WideText.h"
#include "ui/attachments/AttachmentWorkFolder.h"

namespace taruvo {
namespace {

bool AttachmentNameEndsWithTxt(std::u16string_view name) {
  if (name.size() < 4) return false;
  std::u16string tail(name.substr(name.size() - 4));
  for (char16_t& c : tail) c = (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
  return tail == u".txt";
}

}  // namespace

std::vector<ListedAttachment> ExtractAttachmentsForList(CMailTextDecoder& decoder, CXXFile& text, uint64_t base,
                                                        AttachmentWorkFolder& work) {
  std::vector<ListedAttachment> listed;
  work.Empty();
  if (decoder.GetAttachmentCount() == 0 || !work.Create()) return listed;
  int mails = 0, others = 0;
  std::vector<CMailTextDecoder::PartTarget> saves;
  for (uint32_t i = 0; i < decoder.GetAttachmentCount(); ++i) {
    AFI info;
    decoder.GetAttachmentInfo(i, info);
    ListedAttachment file;
    file.index = i;
    file.enclosedMail = info.mailFlag != 0;
    std::u16string name = info.name;
    file.text = (EqualsNoCase(info.type, "text") && EqualsNoCase(info.subtype, "plain")) || AttachmentNameEndsWithTxt(name);
    if (name.empty()) {
      name = file.enclosedMail ? u"メール" + Utf8ToUtf16(std::to_string(++mails))
                               : u"添付" + Utf8ToUtf16(std::to_string(++others)) + info.extension;
    }
    const std::optional<std::filesystem::path> path = work.CreateFile(name);
    if (!path) continue;
    file.path = *path;
    saves.push_back({i, *path});
    listed.push_back(std::move(file));
  }
  // Each part fills the file made for it, all made durable together; a part
  // that does not decode leaves its file as it was and the decoder's failure.
  (void)decoder.SaveParts(text, base, saves);
  return listed;
}

}  // namespace taruvo

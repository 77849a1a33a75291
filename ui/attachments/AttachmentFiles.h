// The attached files of a shown mail as its window lists them: each part
// written into the window's private work folder under its own name (or
// "メール1", "添付1.ext"… for a part without one), ready to open or to show.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace taruvo {

class AttachmentWorkFolder;
class CMailTextDecoder;
class CXXFile;

struct ListedAttachment {
  uint32_t index = 0;  // the decoder's attachment index
  std::filesystem::path path;
  bool enclosedMail = false;  // a message/rfc822 part
  bool text = false;          // text/plain, or a name ending in ".txt"
};

// Empties the work folder and writes every attachment of the mail the
// decoder holds (its stored text at base in text) into it. A part whose file
// cannot be made is left out; a part that does not decode leaves its file
// as far as it got.
std::vector<ListedAttachment> ExtractAttachmentsForList(CMailTextDecoder& decoder, CXXFile& text, uint64_t base,
                                                        AttachmentWorkFolder& work);

}  // namespace taruvo

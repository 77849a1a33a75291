// What the attached-file icon list asks of the window that shows the mail
// (a mail window or a nested-mail window), and of the view that holds it.
#pragma once

#include <cstdint>
#include <filesystem>

class QWheelEvent;

namespace taruvo {

class AttachmentListFrame {
 public:
  virtual ~AttachmentListFrame() = default;
  // The attachment request: writes attached file `index` to path (convert:
  // a text file is offered for conversion); true when it was written.
  virtual bool ExtractAttachment(uint32_t index, const std::filesystem::path& path, bool convert) = 0;
  // Opens attached file `index` (a double click, Return).
  virtual void OpenAttachment(uint32_t index) = 0;
};

class AttachmentListOwner {
 public:
  virtual ~AttachmentListOwner() = default;
  // The list received the focus.
  virtual void NoteFileListFocus() = 0;
  // A wheel turn over the list; true when the owner used it (the list
  // then does not scroll).
  virtual bool FileListWheel(QWheelEvent* event) = 0;
};

}  // namespace taruvo

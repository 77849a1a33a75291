// The attached-file icon list (see CTBrowserFIListCtrl.h).
#include "ui/reading/CTBrowserFIListCtrl.h"

#include <QWheelEvent>

namespace taruvo {

CTBrowserFIListCtrl::CTBrowserFIListCtrl(AttachmentListOwner* owner, QWidget* parent)
    : CFIListCtrl(parent), m_owner(owner) {
  SetMode(kModeOnDemand);
}

// The new row number is the current count, so files are appended in call order. The part's own
// index goes into the record, because row and part index can differ.
void CTBrowserFIListCtrl::AddFile(uint32_t index, const std::filesystem::path& path, bool enclosedMail, bool text) {
  (void)CFIListCtrl::AddFile(count(), path, enclosedMail, text, index);
}

bool CTBrowserFIListCtrl::RequestExtract(uint32_t index, const std::filesystem::path& path, bool convert) {
  return m_frame != nullptr && m_frame->ExtractAttachment(index, path, convert);
}

// Turns the row back into the part index before asking the frame; with no frame set the request
// fails and this returns false.
bool CTBrowserFIListCtrl::PrepareFile(int row, const std::filesystem::path& target, bool convert) {
  return RequestExtract(RecordOf(row).attachment, target, convert);
}

void CTBrowserFIListCtrl::OpenPrepared(int row, const FIListItem& record, const std::filesystem::path& path) {
  if (m_frame == nullptr) {
    CFIListCtrl::OpenPrepared(row, record, path);
    return;
  }
  // The frame gets only the part index; path is used just in the frameless case above.
  m_frame->OpenAttachment(record.attachment);
}

void CTBrowserFIListCtrl::focusInEvent(QFocusEvent* event) {
  CFIListCtrl::focusInEvent(event);
  if (m_owner) m_owner->NoteFileListFocus();
}

void CTBrowserFIListCtrl::wheelEvent(QWheelEvent* event) {
  // A turn the owner takes ends here, so the list does not scroll as well.
  if (m_owner && m_owner->FileListWheel(event)) {
    event->accept();
    return;
  }
  CFIListCtrl::wheelEvent(event);
}

}  // namespace taruvo

// The attached-file icon list of a mail's lower pane: the file list control
// in its on-demand mode, one line per attached file of the shown mail. Every
// open, save and drag first has the window write the part again (the
// attachment request), so what opens is the mail's own content. It tells its
// owner when it gets the focus and offers wheel turns to the owner before
// scrolling itself. Names are never edited in place.
#pragma once

#include <filesystem>

#include "ui/reading/AttachmentListFrame.h"
#include "ui/reading/CFIListCtrl.h"

namespace taruvo {

class CTBrowserFIListCtrl : public CFIListCtrl {
  Q_OBJECT

 public:
  explicit CTBrowserFIListCtrl(AttachmentListOwner* owner, QWidget* parent = nullptr);

  void SetFrame(AttachmentListFrame* frame) { m_frame = frame; }
  AttachmentListFrame* Frame() const { return m_frame; }

  // One file: its attachment index, where it lies (the window's work
  // folder), whether it is an enclosed mail and whether it is text.
  void AddFile(uint32_t index, const std::filesystem::path& path, bool enclosedMail, bool text);

  // The attachment request to the frame; false without one.
  bool RequestExtract(uint32_t index, const std::filesystem::path& path, bool convert);

 protected:
  bool PrepareFile(int row, const std::filesystem::path& target, bool convert) override;
  // The window opens the line (a nested mail with its own origin and font).
  void OpenPrepared(int row, const FIListItem& record, const std::filesystem::path& path) override;
  void focusInEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  AttachmentListOwner* m_owner;
  AttachmentListFrame* m_frame = nullptr;
};

}  // namespace taruvo

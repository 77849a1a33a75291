// The attached-file icon list of a mail's lower pane: one item per attached
// file, with the desktop's icon for its type. It opens a file on a double
// click or Return, saves one through the window's attachment request, tells
// its owner when it gets the focus, and offers wheel turns to the owner
// before scrolling itself. Names are never edited in place.
#pragma once

#include <QListWidget>
#include <filesystem>
#include <optional>

#include "ui/AttachmentListFrame.h"

namespace taruvo {

class CTBrowserFIListCtrl : public QListWidget {
  Q_OBJECT

 public:
  static constexpr int kPathRole = Qt::UserRole + 1;
  static constexpr int kIndexRole = Qt::UserRole + 2;
  static constexpr int kMailRole = Qt::UserRole + 3;
  static constexpr int kTextRole = Qt::UserRole + 4;

  explicit CTBrowserFIListCtrl(AttachmentListOwner* owner, QWidget* parent = nullptr);

  void SetFrame(AttachmentListFrame* frame) { m_frame = frame; }
  AttachmentListFrame* Frame() const { return m_frame; }

  // One file: its attachment index, where it lies, whether it is an
  // enclosed mail and whether it is text.
  void AddFile(uint32_t index, const std::filesystem::path& path, bool enclosedMail, bool text);
  // Fits the grid to the longest name (plus room for the icon) and lays
  // the items out again.
  void Arrange();

  // The attachment request to the frame; false without one.
  bool RequestExtract(uint32_t index, const std::filesystem::path& path, bool convert);
  // The current item opened, or saved under a name the user chooses.
  void OpenCurrent();
  void SaveCurrentAs();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  // The save dialog; tests replace it.
  virtual std::optional<std::filesystem::path> AskSavePath(const QString& suggested);

 private:
  AttachmentListOwner* m_owner;
  AttachmentListFrame* m_frame = nullptr;
};

}  // namespace taruvo

// The nested-mail window: an MDI child holding the view of a mail that came
// as a part of another one. It routes the text and compose commands, the
// lower-pane fonts and the header viewer to its document, saves and opens
// the mail's own attached files, and answers the internal notifications of
// its window. The document (and with it the temporary file) goes with it.
#pragma once

#include <filesystem>
#include <memory>

#include "app/frames/CTaruvoChildWnd.h"
#include "ui/hypertext/CTTextHTCtrl.h"
#include "ui/reading/AttachmentListFrame.h"
#include "ui/reading/CNestMailDoc.h"

namespace taruvo {

class CAttachedFilesBar;

class CNestMailView;

class CNestMailFrame : public CTaruvoChildWnd, public TextPaneFrame, public AttachmentListFrame {
  Q_OBJECT

 public:
  // Takes the document; the window has no placement record of its own.
  CNestMailFrame(std::unique_ptr<CNestMailDoc> doc, WindowSession& session, QWidget* parent = nullptr);
  ~CNestMailFrame() override;

  // Opens the temporary file (which the document owns from now on) and
  // titles the window; false when it cannot be read (the user was told).
  [[nodiscard]] bool OpenFile(const std::filesystem::path& path);

  CNestMailDoc& Document() const { return *m_doc; }
  CNestMailView& View() const { return *m_view; }
  // The attached-files bar, or null when the icon list shows the files.
  CAttachedFilesBar* Bar() const { return m_bar; }

  // new mail 0, reply 1, reply to all 2, forward 3: the send dialog.
  void ComposeFrom(int kind);
  void ShowHeader();

  // The commands of the text's context menu in order, 0 a separator.
  std::vector<int> TextContextCommands();
  // TextPaneFrame: the text's context menu.
  void OpenTextContextMenu(QWidget& text, QPoint globalPoint) override;

  // AttachmentListFrame: the attachment request, and opening a file.
  bool ExtractAttachment(uint32_t index, const std::filesystem::path& path, bool convert) override;
  void OpenAttachment(uint32_t index) override;

  std::int64_t OnNotification(const Notification& notification) override;
  // A few lines of the mail and room for its header lines' width.
  QSize UsableMinimumSize() const override { return QSize(320, 200).expandedTo(CTaruvoChildWnd::UsableMinimumSize()); }

 private:
  void AddCommands();

  std::unique_ptr<CNestMailDoc> m_doc;
  CNestMailView* m_view;
  // The attached-files bar, when AttachedFiles2x chose it at start-up.
  CAttachedFilesBar* m_bar = nullptr;
};

}  // namespace taruvo
